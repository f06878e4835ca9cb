#pragma once
// The in-memory model of a read CMS file: header, revision nodes, symbolic names and locks.
// Everything lives in one CmsArchive and goes away with it at the end of the operation.
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace mirel {

struct RevisionNode {
  RevisionNode* next = nullptr;
  std::string number;
  std::string date;
  std::string author;
  std::optional<std::string> state;
  std::vector<RevisionNode*> branches;  // first revision of each branch, ascending
  std::optional<std::string> locker;
  std::optional<std::string> log;
  bool deleted = false;
  bool hasRecord = false;  // its record was read, or an operation made it
};

struct SymbolEntry {
  std::string name;
  RevisionNode* revision = nullptr;
};

struct LockEntry {
  std::string user;
  RevisionNode* revision = nullptr;
};

struct CmsHeader {
  RevisionNode* head = nullptr;
  RevisionNode* defaultBranch = nullptr;
  std::vector<std::string> access;
  std::vector<SymbolEntry> symbols;
  std::vector<LockEntry> locks;
  std::string comment;
  int version = 0;
  int binary = 0;
  int recordCount = 0;
};

// Owns every node; while a file is read, number strings are interned so that one number always
// yields one node. There is no limit on the count of revisions.
class RevisionTable {
 public:
  // The node of a number, made on first sight.
  RevisionNode* Intern(std::string_view number);
  // A node an operation adds (a new revision); it takes no slot.
  RevisionNode* Add(std::string number);

 private:
  std::deque<RevisionNode> nodes_;
  std::unordered_map<std::string, RevisionNode*> interned_;
};

struct CmsArchive {
  CmsHeader header;
  RevisionTable table;
};

// The first node along next that is not marked deleted (the node itself when it is live).
RevisionNode* LiveOf(RevisionNode* node);
// The live node with exactly this number, searched through the whole tree from the head.
RevisionNode* FindRevision(const CmsHeader& header, std::string_view number);
// Every live node from the head, in the order the records are written.
std::vector<RevisionNode*> RevisionsInRecordOrder(const CmsHeader& header);

}  // namespace mirel
