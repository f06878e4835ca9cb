/*
 * Deletes revisions from a CMS archive and rewrites the file so that every other revision rebuilds
 * to its old text. The header's nodes are marked first. Then all text sections are read into
 * memory, and a parent map of the storage tree lets Texts rebuild any revision. Each live revision
 * whose parent was deleted gets a fresh section from the maker, while the header, records,
 * description and section order are kept.
 */
#include "cms/revision_delete.h"

#include <cstdint>
#include <map>

#include "cms/cms_reader.h"
#include "cms/cms_report.h"
#include "cms/cms_writer.h"
#include "cms/revision_number.h"
#include "cms/revision_select.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

struct StoredSection {
  std::string number;
  std::string log;
  std::string text;
};

// Resolves one typed revision; it is refused with 91 when nothing matches, with 88 when it still
// has a live branch and with 89 when it is locked.
RevisionNode* MarkOne(CmsReport& report, const CmsHeader& header, const std::string& typed) {
  const std::string number = ExpandRevisionText(report, header, typed);
  RevisionNode* r = nullptr;
  if (!number.empty() && !IsRevisionNumber(number)) {
    RevisionQuery query;
    query.number = number;
    r = SelectRevision(report, header, query).revision;
  } else {
    r = FindRevision(header, number);
  }
  if (!r) report.Error(FormatText(91, number.c_str()));
  for (RevisionNode* b : r->branches)
    if (LiveOf(b)) report.Error(FormatText(88, r->number.c_str()));
  if (r->locker) report.Error(FormatText(89, r->number.c_str()));
  return r;
}

// Texts of revisions, built on demand along the storage rule: every node's section is an edit
// script against its parent (the head's is its full text).
class Texts {
 public:
  Texts(CmsReport& report, std::map<RevisionNode*, RevisionNode*>& parent,
        std::map<std::string, StoredSection*>& sections)
      : report_(report), parent_(parent), sections_(sections) {}

  // A node's text is its parent's text with its own section applied, and the root's text is the
  // section itself; the reference returned into texts_ survives the recursive inserts, because
  // std::map never moves its elements.
  const std::string& Of(RevisionNode* node) {
    auto known = texts_.find(node);
    if (known != texts_.end()) return known->second;
    // Every node in the parent map has a section by now, which the 81 check ensured.
    StoredSection* own = sections_[node->number];
    RevisionNode* up = parent_[node];
    std::string text;
    if (!up) {
      text = own->text;
    } else {
      TextScriptInput script(own->text, true);
      if (!ApplyEditScript(script, Of(up), text, report_))
        report_.Error(FormatText(207, node->number.c_str()), false);
    }
    return texts_[node] = std::move(text);
  }

 private:
  CmsReport& report_;
  std::map<RevisionNode*, RevisionNode*>& parent_;
  std::map<std::string, StoredSection*>& sections_;
  std::map<RevisionNode*, std::string> texts_;
};

// Along next, each node's parent is the node before it (the head has none), and a branch's first
// node has the branch point as its parent. Deleted nodes are included, because their children are
// rebuilt through them.
void Parents(RevisionNode* node, RevisionNode* up, std::map<RevisionNode*, RevisionNode*>& out) {
  for (; node; up = node, node = node->next) {
    out[node] = up;
    for (RevisionNode* b : node->branches) Parents(b, node, out);
  }
}

}  // namespace

std::optional<std::string> DeleteRevisions(CmsReader& reader,
                                           const std::vector<std::string>& requests, bool all,
                                           const EditScriptMaker& maker) {
  CmsReport& report = reader.lexer().report();
  CmsHeader& header = reader.archive().header;
  if (all && !AskYesNo(report.host(), Text(103))) return std::nullopt;

  std::map<RevisionNode*, RevisionNode*> parent;
  Parents(header.head, nullptr, parent);

  std::vector<RevisionNode*> marked;
  if (all) {
    for (RevisionNode* r : RevisionsInRecordOrder(header))
      if (r->locker) report.Error(FormatText(89, r->number.c_str()));
    marked = RevisionsInRecordOrder(header);
  } else {
    for (const auto& typed : requests) {
      RevisionNode* r = MarkOne(report, header, typed);
      // A revision typed twice is listed once.
      if (!r->deleted) marked.push_back(r);
      r->deleted = true;
    }
  }
  if (marked.empty()) {
    report.Show(Text(222));
    return std::nullopt;
  }
  for (RevisionNode* r : marked) {
    r->deleted = true;
    report.Progress(FormatText(90, r->number.c_str()));
  }

  const std::string description = reader.ReadDescriptionText();
  std::vector<StoredSection> stored;
  CmsReader::Section section;
  while (reader.NextSection(section, true, 82, SIZE_MAX)) {
    auto text = reader.lexer().ReadText();
    if (!text) report.Error(Text(156), false);
    stored.push_back({section.number, section.log.value_or(""), std::move(*text)});
  }
  std::map<std::string, StoredSection*> byNumber;
  for (auto& s : stored) byNumber.emplace(s.number, &s);
  // Deleted revisions need their sections too, because the texts of their live descendants pass
  // through them.
  for (const auto& [node, up] : parent)
    if (!byNumber.count(node->number)) report.Error(FormatText(81, node->number.c_str()));

  // Every live revision whose script referred to a deleted one gets a new one against its
  // nearest live ancestor, or its full text when it becomes the head.
  Texts texts(report, parent, byNumber);
  std::map<std::string, std::string> replaced;
  for (const auto& [node, up] : parent) {
    if (node->deleted || !up || !up->deleted) continue;
    RevisionNode* live = up;
    while (live && live->deleted) live = parent[live];
    if (!live) {
      replaced[node->number] = texts.Of(node);
      continue;
    }
    std::string script;
    const int code = maker(texts.Of(live), texts.Of(node), script);
    if (code != 0 && code != 1) report.Error(FormatText(221, code));
    // A result of 0 means the two texts are identical, which is stored as an empty script.
    replaced[node->number] = code == 0 ? std::string() : script;
  }

  CmsWriter out;
  WriteHeader(out, header);
  WriteRevisionRecords(out, header);
  WriteKeptDescriptionStart(out);
  out.PutQuoted(description);
  out.Put("@\n\n");
  // Sections keep their file order, and live ones whose parent is live keep their bytes unchanged.
  for (const auto& s : stored) {
    RevisionNode* node = FindRevision(header, s.number);
    if (!node) continue;  // deleted (or a stray section no record names)
    auto again = replaced.find(s.number);
    WriteTextSection(out, s.number, s.log, again != replaced.end() ? again->second : s.text);
  }
  return out.text();
}

}  // namespace mirel
