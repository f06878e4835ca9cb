/*
 * Decides a check-in's new revision number, its kind and the base revision it descends from, then
 * links the new node into the tree. ComputeNewRevision only reads the header: a requested number
 * goes through FromRequest, otherwise the user's lock or the default branch picks the base, and a
 * base locked by another user refuses the check-in. AddNewRevision applies that result and drops
 * the user's lock on the base.
 */
#include "cms/new_revision.h"

#include <algorithm>

#include "cms/cms_report.h"
#include "cms/revision_number.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

const LockEntry* LockOf(const CmsHeader& header, const std::string& user) {
  for (const auto& l : header.locks)
    if (l.user == user) return &l;
  return nullptr;
}

// Follows next while LiveOf gives a node, ending at the last node LiveOf yields.
RevisionNode* LastOf(RevisionNode* node) {
  while (LiveOf(node->next)) node = LiveOf(node->next);
  return node;
}

std::string BranchField(const RevisionNode* first, int k) {
  auto fields = RevisionFields(first->number);
  return k < static_cast<int>(fields.size()) ? fields[k] : std::string();
}

// The number as requested, for a CMS file that has revisions. Nothing after a shown refusal.
std::optional<NewRevision> FromRequest(CmsReport& report, const CmsHeader& header,
                                       const std::string& number) {
  RevisionNode* head = LiveOf(header.head);
  const auto fields = RevisionFields(number);
  NewRevision out;
  // One or two fields aim at the trunk: with head 1.4, "1" gives 1.5, "2" gives 2.1 and "1.9"
  // stays as typed; a number not above the head is refused with 26.
  if (fields.size() <= 2) {
    out.kind = NewRevision::Kind::NewHead;
    out.base = head;
    if (fields.size() == 2)
      out.number = number;
    else if (CompareField(fields[0], FirstFields(head->number, 1)) == 0)
      out.number = IncrementLastField(head->number);
    else
      out.number = fields[0] + ".1";
    if (CompareRevisions(out.number, head->number) <= 0) {
      report.Show(FormatText(26, out.number.c_str(), head->number.c_str()));
      return std::nullopt;
    }
    return out;
  }
  const bool isBranch = fields.size() % 2 == 1;
  const int pointFields = static_cast<int>(fields.size()) - (isBranch ? 1 : 2);
  const std::string pointNumber = FirstFields(number, pointFields);
  RevisionNode* point = FindRevision(header, pointNumber);
  if (!point) report.Error(FormatText(27, pointNumber.c_str()));
  RevisionNode* branch = nullptr;
  // Branch fields compare numerically, so "03" finds branch 3; the last match wins.
  for (RevisionNode* b : point->branches) {
    RevisionNode* live = LiveOf(b);
    if (live && CompareField(BranchField(live, pointFields), fields[pointFields]) == 0)
      branch = live;
  }
  if (branch) {
    RevisionNode* last = LastOf(branch);
    out.kind = NewRevision::Kind::OnBranch;
    out.base = last;
    // A branch number goes on after the branch's last revision; a full number must still be above
    // it.
    out.number = isBranch ? IncrementLastField(last->number) : number;
    if (CompareRevisions(out.number, last->number) <= 0) {
      report.Show(FormatText(26, out.number.c_str(), last->number.c_str()));
      return std::nullopt;
    }
    return out;
  }
  out.kind = NewRevision::Kind::NewBranch;
  out.base = point;
  out.number = isBranch ? number + ".1" : number;
  return out;
}

}  // namespace

std::string NewBranchNumber(const RevisionNode& point) {
  const int k = FieldCount(point.number);
  std::string highest;
  for (RevisionNode* b : point.branches) {
    std::string f = BranchField(b, k);
    if (highest.empty() || CompareField(f, highest) > 0) highest = f;
  }
  if (highest.empty()) return point.number + ".1.1";
  return point.number + "." + IncrementLastField(highest) + ".1";
}

std::optional<NewRevision> ComputeNewRevision(CmsReport& report, const CmsHeader& header,
                                              const std::string& requested,
                                              const std::string& user) {
  RevisionNode* head = LiveOf(header.head);
  std::optional<NewRevision> out;
  // No live head means the first revision: one field gets ".1" ("3" gives 3.1), and more than two
  // fields end the operation with 24.
  if (!head) {
    std::string number = requested;
    if (number.empty()) number = header.defaultBranch ? header.defaultBranch->number : "1.1";
    const int count = FieldCount(number);
    if (count > 2) report.Error(FormatText(24, number.c_str()));
    NewRevision first;
    first.number = count == 1 ? FirstFields(number, 1) + ".1" : number;
    return first;
  }
  if (!requested.empty()) {
    out = FromRequest(report, header, requested);
  } else if (const LockEntry* lock = LockOf(header, user)) {
    RevisionNode* base = lock->revision;
    NewRevision n;
    n.base = base;
    if (base == head) {
      n.kind = NewRevision::Kind::NewHead;
      n.number = IncrementLastField(head->number);
    } else if (FieldCount(base->number) > 2 && !LiveOf(base->next)) {
      n.kind = NewRevision::Kind::OnBranch;
      n.number = IncrementLastField(base->number);
    } else {
      n.kind = NewRevision::Kind::NewBranch;
      n.number = NewBranchNumber(*base);
    }
    out = n;
  } else {
    out = FromRequest(
        report, header,
        header.defaultBranch ? header.defaultBranch->number : IncrementLastField(head->number));
  }
  // A base locked by someone else refuses the check-in, however its number was found.
  if (out && out->base && out->base->locker && *out->base->locker != user) {
    report.Show(FormatText(29, out->base->number.c_str(), out->base->locker->c_str()));
    return std::nullopt;
  }
  return out;
}

RevisionNode* AddNewRevision(CmsArchive& archive, const NewRevision& revision,
                             const std::string& user) {
  CmsHeader& h = archive.header;
  RevisionNode* node = archive.table.Add(revision.number);
  switch (revision.kind) {
    case NewRevision::Kind::First:
      h.head = node;
      break;
    case NewRevision::Kind::NewHead:
      node->next = LiveOf(h.head);
      h.head = node;
      break;
    case NewRevision::Kind::OnBranch:
      revision.base->next = node;  // anything after the last live revision is deleted
      break;
    case NewRevision::Kind::NewBranch: {
      auto& list = revision.base->branches;
      const int k = FieldCount(revision.base->number);
      // A new branch goes before the first one with a higher branch field, so the list stays in
      // ascending order.
      auto at = std::find_if(list.begin(), list.end(), [&](RevisionNode* b) {
        return CompareField(BranchField(b, k), BranchField(node, k)) > 0;
      });
      list.insert(at, node);
      break;
    }
  }
  if (revision.base) {
    auto& locks = h.locks;
    auto mine = std::find_if(locks.begin(), locks.end(), [&](const LockEntry& l) {
      return l.user == user && l.revision == revision.base;
    });
    if (mine != locks.end()) {
      locks.erase(mine);
      revision.base->locker.reset();
    }
  }
  return node;
}

}  // namespace mirel
