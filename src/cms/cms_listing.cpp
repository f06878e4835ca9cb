/*
 * Loads each revision's log into the header's nodes and renders the header and revision tree as a
 * labelled listing. Each field is one line of label and value, with values starting in column 11.
 */
#include "cms/cms_listing.h"

#include "cms/cms_reader.h"

namespace mirel {

void ReadAllLogs(CmsReader& reader) {
  const CmsHeader& header = reader.archive().header;
  reader.SkipDescription();
  CmsReader::Section section;
  // A section's log goes to the revision whose number it names; a number with no revision is
  // passed over, and the string after each section is skipped unread.
  while (reader.NextSection(section, true)) {
    if (RevisionNode* node = FindRevision(header, section.number)) node->log = section.log;
    reader.lexer().SkipString();
  }
}

namespace {

void Line(std::string& out, const char* label, const std::string& value) {
  out += label;
  // Pads the label to 10 columns, so "head:" gets five spaces; an empty value leaves the label
  // alone on its line.
  if (!value.empty()) out += std::string(10 - std::string(label).size(), ' ') + value;
  out += '\n';
}

std::string Number(const RevisionNode* node) { return node ? node->number : std::string(); }

}  // namespace

std::string RevisionTreeListing(const CmsHeader& header) {
  std::string out;
  std::string list;
  // Head, next and branches are shown through LiveOf, and a branch for which it gives null is left
  // out.
  Line(out, "head:", Number(LiveOf(header.head)));
  Line(out, "branch:", Number(header.defaultBranch));
  for (const auto& user : header.access) list += (list.empty() ? "" : " ") + user;
  Line(out, "access:", list);
  list.clear();
  for (const auto& s : header.symbols)
    list += (list.empty() ? "" : " ") + s.name + ":" + s.revision->number;
  Line(out, "symbols:", list);
  list.clear();
  for (const auto& l : header.locks)
    list += (list.empty() ? "" : " ") + l.user + ":" + l.revision->number;
  Line(out, "locks:", list);
  Line(out, "version:", std::to_string(header.version));
  Line(out, "binary:", std::to_string(header.binary));
  for (const RevisionNode* r : RevisionsInRecordOrder(header)) {
    out += "----------------------------\n";
    Line(out, "revision:", r->number);
    Line(out, "date:", r->date);
    Line(out, "author:", r->author);
    Line(out, "state:", r->state.value_or(""));
    list.clear();
    for (RevisionNode* b : r->branches)
      if (RevisionNode* live = LiveOf(b)) list += (list.empty() ? "" : " ") + live->number;
    Line(out, "branches:", list);
    Line(out, "next:", Number(LiveOf(r->next)));
    Line(out, "locker:", r->locker.value_or(""));
    // A log of several lines continues indented under its label.
    std::string log = r->log.value_or("");
    if (!log.empty() && log.back() == '\n') log.pop_back();
    std::string indented;
    // A log "a\nb\n" loses its final line end and becomes "a", then a line end and ten spaces,
    // then "b", so "b" lines up under the first value.
    for (char c : log) indented += c == '\n' ? std::string("\n          ") : std::string(1, c);
    Line(out, "log:", indented);
  }
  return out;
}

}  // namespace mirel
