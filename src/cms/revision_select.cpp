/*
 * Resolves a typed revision specification against a CMS header's revision tree. ExpandRevisionText
 * first rewrites symbolic names into numbers. The Selector then walks from header.head along next
 * links on the trunk and, for longer numbers, through each revision's branches list, taking a
 * branch field and a revision field at each level. Every node it passes goes into path_, so the
 * Selection carries the route from the head. Hard failures go through report.Error, which the
 * header says ends the operation, while soft refusals are shown and return an empty Selection.
 */
#include "cms/revision_select.h"

#include <strings.h>

#include "cms/cms_lexer.h"
#include "cms/cms_report.h"
#include "cms/revision_number.h"
#include "shell/catalogue.h"

namespace mirel {

std::string ExpandRevisionText(CmsReport& report, const CmsHeader& header,
                               const std::string& typed) {
  std::string out;
  size_t i = 0;
  // bad reports 124 with the whole typed text, not the piece that failed.
  auto bad = [&]() { report.Error(FormatText(124, typed.c_str())); };
  while (i < typed.size()) {
    const unsigned char c = typed[i];
    // A field that starts with a letter is a symbolic name: letters, digits and identifier
    // characters up to the next separator, looked up among header.symbols.
    if (ClassOf(c) == ByteClass::Letter) {
      size_t start = i;
      while (i < typed.size()) {
        ByteClass k = ClassOf(static_cast<unsigned char>(typed[i]));
        if (k != ByteClass::Letter && k != ByteClass::Digit && k != ByteClass::IdChar) break;
        ++i;
      }
      std::string name = typed.substr(start, i - start);
      const SymbolEntry* bound = nullptr;
      // There is no break, so with duplicate names the last matching entry wins.
      for (const auto& s : header.symbols)
        if (s.name == name) bound = &s;
      if (!bound) report.Error(FormatText(125, name.c_str()));
      out += bound->revision->number;
    } else if (c >= '0' && c <= '9') {
      // Skips leading zeros but keeps the last digit, so "007" gives "7" and "00" gives "0".
      while (i + 1 < typed.size() && typed[i] == '0' && typed[i + 1] >= '0' && typed[i + 1] <= '9')
        ++i;
      while (i < typed.size() && typed[i] >= '0' && typed[i] <= '9') out += typed[i++];
    } else {
      bad();
    }
    // Each field must be followed by "." or the end. With "1..2" the second '.' starts a field,
    // falls into the else branch and reaches bad; with "1.3." the loop ends after the dot and
    // gives "1.3".
    if (i == typed.size()) break;
    if (typed[i] != '.') bad();
    ++i;
    if (i == typed.size()) break;  // a trailing period is dropped
    out += '.';
  }
  return out;
}

namespace {

// Gives an empty string when the node's number has no field k.
std::string Field(const RevisionNode* node, int k) {
  auto fields = RevisionFields(node->number);
  return k < static_cast<int>(fields.size()) ? fields[k] : std::string();
}

class Selector {
 public:
  // n_ keeps the query number's fields, so every later step compares fields without splitting the
  // query again.
  Selector(CmsReport& report, const CmsHeader& header, const RevisionQuery& query)
      : report_(report), header_(header), q_(query), n_(RevisionFields(query.number)) {}

  Selection Run();

 private:
  // An absent optional places no limit, and the author match ignores case.
  bool Fits(const RevisionNode* r) const {
    if (q_.date && CompareRevisions(r->date, *q_.date) > 0) return false;
    if (q_.author && strcasecmp(r->author.c_str(), q_.author->c_str()) != 0) return false;
    if (q_.state && r->state != *q_.state) return false;
    return true;
  }
  // mayBeQuiet lets the quiet flag silence 114; 123 passes false and is always shown.
  Selection NotFound(unsigned id, const std::string& branch, bool mayBeQuiet) {
    if (!(mayBeQuiet && q_.quiet))
      report_.Show(FormatText(id, branch.c_str(), q_.date ? q_.date->c_str() : "<now>",
                              q_.author ? q_.author->c_str() : "<any>",
                              q_.state ? q_.state->c_str() : "<any>"));
    return {};
  }
  // 117, 118, 119 for an exactly named revision.
  Selection Checked(RevisionNode* r) {
    // Unlike Fits, each failing limit gets its own message naming the revision, and of these only
    // 118 respects quiet.
    if (q_.date && CompareRevisions(r->date, *q_.date) > 0) {
      report_.Show(FormatText(117, r->number.c_str(), r->date.c_str()));
      return {};
    }
    if (q_.author && strcasecmp(r->author.c_str(), q_.author->c_str()) != 0) {
      if (!q_.quiet) report_.Show(FormatText(118, r->number.c_str(), r->author.c_str()));
      return {};
    }
    if (q_.state && r->state != *q_.state) {
      report_.Show(FormatText(119, r->number.c_str(), r->state ? r->state->c_str() : "<empty>"));
      return {};
    }
    return {r, path_};
  }
  std::string Prefix(size_t count) const {
    std::string s;
    for (size_t i = 0; i < count && i < n_.size(); ++i) s += (i ? "." : "") + n_[i];
    return s;
  }
  // Walks down the trunk from r over revisions with the first field f, taking the first fit.
  Selection FirstFitOnTrunk(RevisionNode* r, const std::string& f);
  Selection InBranches(RevisionNode* r, size_t k);

  CmsReport& report_;
  const CmsHeader& header_;
  const RevisionQuery& q_;
  std::vector<std::string> n_;
  std::vector<RevisionNode*> path_;
};

Selection Selector::FirstFitOnTrunk(RevisionNode* r, const std::string& f) {
  // Stops at the first revision along next that fits, or at the first one whose first field
  // differs; every node tried goes into path_.
  for (; r && CompareField(Field(r, 0), f) == 0; r = r->next) {
    path_.push_back(r);
    if (Fits(r)) return {r, path_};
  }
  return NotFound(114, f, true);
}

Selection Selector::Run() {
  RevisionNode* r = header_.head;
  if (!r) report_.Error(Text(111));
  // With no number, the head's own first field sets the level: head 2.5 searches the 2.x
  // revisions.
  if (n_.empty()) return FirstFitOnTrunk(r, Field(r, 0));

  // Passes trunk revisions whose first field is higher than the query's, so query "1" walks over
  // 3.1 and 2.4 to reach the first 1.x.
  while (r && CompareField(n_[0], Field(r, 0)) < 0) {
    path_.push_back(r);
    r = r->next;
  }
  if (!r) report_.Error(FormatText(112, n_[0].c_str()), !q_.quiet);
  // Stopping on a lower first field means the requested level is absent, as when query 2 meets 1.9
  // right after 3.1.
  if (CompareField(Field(r, 0), n_[0]) < 0)
    report_.Error(FormatText(113, n_[0].c_str()), !q_.quiet);
  if (n_.size() == 1) return FirstFitOnTrunk(r, n_[0]);

  // Within the matching first field, passes higher second fields; query 1.3 walks past 1.5 and
  // 1.4.
  while (r && CompareField(Field(r, 0), n_[0]) == 0 && CompareField(n_[1], Field(r, 1)) < 0) {
    path_.push_back(r);
    r = r->next;
  }
  if (!r || CompareField(Field(r, 0), n_[0]) != 0)
    report_.Error(FormatText(115, Prefix(2).c_str()));
  path_.push_back(r);
  if (n_.size() == 2) return Checked(r);
  // The node reached must be exactly n_[0].n_[1] with two fields, so query 1.3 stopping at 1.2
  // gives 116.
  if (FieldCount(r->number) != 2 || CompareField(Field(r, 1), n_[1]) != 0)
    report_.Error(FormatText(116, Prefix(2).c_str()));
  return InBranches(r, 2);
}

// r is exactly n's first k fields; n has more. Descends into the branch n[k] of r.
Selection Selector::InBranches(RevisionNode* r, size_t k) {
  for (;;) {
    // At the top of each pass, r is exactly the query's first k fields.
    if (r->branches.empty()) report_.Error(FormatText(120, r->number.c_str()));
    RevisionNode* start = nullptr;
    bool anyLower = false;
    for (RevisionNode* b : r->branches) {
      // Compares field k of each branch's first revision with the query's; with several matches
      // the last one wins.
      int c = CompareField(Field(b, static_cast<int>(k)), n_[k]);
      if (c == 0) start = b;
      if (c < 0) anyLower = true;
    }
    if (!start) {
      // Gives 121 when the last branch is still below the wanted field, and 122 otherwise.
      bool tooHigh =
          anyLower && CompareField(Field(r->branches.back(), static_cast<int>(k)), n_[k]) < 0;
      report_.Error(FormatText(tooHigh ? 121 : 122, Prefix(k + 1).c_str()));
    }
    if (n_.size() == k + 1) {
      // A branch: its last revision that fits.
      RevisionNode* found = nullptr;
      // Walks the whole branch and keeps its last fit; path_ then gets only the nodes up to that
      // fit.
      for (RevisionNode* b = start; b; b = b->next)
        if (Fits(b)) found = b;
      if (!found) return NotFound(123, Prefix(k + 1), false);
      for (RevisionNode* b = start; b != found->next; b = b->next) path_.push_back(b);
      return {found, path_};
    }
    // An exact revision on the branch.
    RevisionNode* b = start;
    const int field = static_cast<int>(k + 1);
    // The branch's first revision is already above the wanted field, so the revision is not on
    // this branch.
    if (CompareField(n_[k + 1], Field(b, field)) < 0)
      report_.Error(FormatText(115, Prefix(k + 2).c_str()));
    path_.push_back(b);
    // Advances while the next revision is still at or below the wanted field; for branch .1, .2,
    // .3 and query field 2 it stops on .2.
    while (b->next && CompareField(Field(b->next, field), n_[k + 1]) <= 0) {
      b = b->next;
      path_.push_back(b);
    }
    if (CompareField(Field(b, field), n_[k + 1]) != 0)
      report_.Error(FormatText(116, Prefix(k + 2).c_str()));
    // A longer query makes this revision the base of the next level, two fields deeper.
    if (n_.size() == k + 2) return Checked(b);
    r = b;
    k += 2;
  }
}

}  // namespace

Selection SelectRevision(CmsReport& report, const CmsHeader& header, const RevisionQuery& query) {
  return Selector(report, header, query).Run();
}

}  // namespace mirel
