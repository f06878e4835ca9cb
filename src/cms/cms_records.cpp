#include "cms/cms_records.h"

#include "cms/revision_number.h"

namespace mirel {

RevisionNode* RevisionTable::Intern(std::string_view number) {
  unsigned sum = 0;
  for (unsigned char c : number) sum += c;
  const int home = static_cast<int>(sum % kSlots);
  // Probe by increasing offsets from the home slot; every slot is reachable.
  for (int offset = 0; offset < kSlots; ++offset) {
    RevisionNode*& slot = slots_[(home + offset) % kSlots];
    if (!slot) {
      nodes_.emplace_back();
      slot = &nodes_.back();
      slot->number = number;
      return slot;
    }
    if (slot->number == number) return slot;
  }
  return nullptr;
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

RevisionNode* FindRevision(const CmsHeader& header, std::string_view number) {
  for (RevisionNode* node : RevisionsInRecordOrder(header))
    if (CompareRevisions(node->number, number) == 0 &&
        FieldCount(node->number) == FieldCount(number))
      return node;
  return nullptr;
}

}  // namespace mirel
