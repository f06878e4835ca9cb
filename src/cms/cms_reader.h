#pragma once
// Reading a CMS file: signature, header, revision records, description and the text sections,
// with every message the format gives. Errors end the operation (CmsAbort); warnings go on.
#include <functional>
#include <optional>
#include <string>
#include <unordered_set>

#include "cms/cms_lexer.h"
#include "cms/cms_records.h"

namespace mirel {

class CmsReport;

class CmsReader {
 public:
  static constexpr size_t kDescriptionSize = 32760;
  static constexpr size_t kLogSize = 4096;
  static constexpr size_t kCommentSize = 21;  // 20 bytes and the terminator of old

  // diskBytes: the file as it lies on disk; path: its name for messages.
  CmsReader(std::string diskBytes, std::string path, CmsReport& report, CmsArchive& archive);

  // The signature (220 when it differs, 156 when the file ends inside it) and the header.
  void ReadSignatureAndHeader();
  // Every record up to the description, then the lockers; then a check that the tree is sound
  // (no node reached twice, every node with a record) so nothing later can loop.
  void ReadRevisionRecords();
  // The description (201 when missing), stored, skipped, or copied in echo mode to out after
  // WriteKeptDescriptionStart. Each also takes the description's two line ends, so that the
  // bytes not yet read begin where the first text section begins: a caller that switches echo
  // on (or copies the rest) from here copies whole sections, exactly as they lie. After
  // KeepDescription echo stays on; a caller that writes sections of its own switches it off.
  std::string ReadDescription();
  // The whole description, whatever its length, for a file that is rewritten.
  std::string ReadDescriptionText();
  void SkipDescription();
  void KeepDescription(CmsWriter& out);

  // Text sections, in file order. NextSection reads a section's number, its log (kept when
  // keepLog, else skipped) and the keyword "Text", and stops at the text's opening "@"; the
  // caller then reads the text through lexer() (ReadText, SkipString, or an edit script).
  // Returns false when no section follows (the caller gives 158 or 81 with its revision).
  // missingText: the message id for a section without "Text" (154, or 82 when deleting).
  struct Section {
    std::string number;
    std::optional<std::string> log;
  };
  bool NextSection(Section& section, bool keepLog, unsigned missingText = 154,
                   size_t logCapacity = kLogSize);

  CmsLexer& lexer() { return lexer_; }
  CmsArchive& archive() { return archive_; }
  const std::string& path() const { return path_; }

 private:
  void ExpectDescription();
  void FinishDescription();
  bool ExpectSemicolon(unsigned id);
  bool ExpectSemicolonAfter(unsigned id, const char* word);
  void ReadRecord(RevisionNode* node);
  void CheckTree();
  void CheckBranch(RevisionNode* node, std::unordered_set<RevisionNode*>& seen);

  CmsReport& report_;
  CmsArchive& archive_;
  std::string path_;
  CmsLexer lexer_;
};

}  // namespace mirel
