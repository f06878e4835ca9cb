/*
 * Implements the node table and the walks over a read archive's tree. Intern gives one node per
 * number string and keeps nodes in a deque, so pointers stay valid as more are added. Add makes a
 * node outside the interning map. The walks start at header.head and leave out deleted nodes.
 */
#include "cms/cms_records.h"

#include "cms/revision_number.h"

namespace mirel {

RevisionNode* RevisionTable::Intern(std::string_view number) {
  RevisionNode*& node = interned_[std::string(number)];
  if (!node) {
    nodes_.emplace_back();
    node = &nodes_.back();
    node->number = number;
  }
  return node;
}

RevisionNode* RevisionTable::Add(std::string number) {
  nodes_.emplace_back();
  nodes_.back().number = std::move(number);
  nodes_.back().hasRecord = true;
  return &nodes_.back();
}

RevisionNode* LiveOf(RevisionNode* node) {
  while (node && node->deleted) node = node->next;
  return node;
}

namespace {

// Records go along the whole next-chain first, then the branches of each node.
void CollectRecordOrder(RevisionNode* node, std::vector<RevisionNode*>& out) {
  if (!node) return;
  if (!node->deleted) out.push_back(node);
  CollectRecordOrder(node->next, out);
  for (RevisionNode* b : node->branches) CollectRecordOrder(b, out);
}

}  // namespace

std::vector<RevisionNode*> RevisionsInRecordOrder(const CmsHeader& header) {
  std::vector<RevisionNode*> out;
  CollectRecordOrder(header.head, out);
  return out;
}

// A match needs both CompareRevisions equal to 0 and the same field count.
RevisionNode* FindRevision(const CmsHeader& header, std::string_view number) {
  for (RevisionNode* node : RevisionsInRecordOrder(header))
    if (CompareRevisions(node->number, number) == 0 &&
        FieldCount(node->number) == FieldCount(number))
      return node;
  return nullptr;
}

}  // namespace mirel
