// Show #ifdefs: the browse generator preprocesses a copy of the document and lists the lines
// the preprocessor leaves out; those lines are drawn grey.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "ide/definition_commands.h"
#include "language/inactive_lines.h"
#include "platform/paths.h"
#include "project/show_ifdef_lines.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

constexpr const char* kCopyName = "mirelmp_99_88_77_66_.c";

bool WriteLines(const std::string& path, const Document& doc) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (const std::string& line : doc.Lines()) out << line << '\n';
  return static_cast<bool>(out.flush());
}

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

void DefinitionCommands::ShowIfdefs() {
  View* view = p_.editor.Active();
  if (!view) return;
  Document& doc = *view->doc;
  Host& host = p_.app.GetHost();
  if (!doc.Has(kDocCSource)) {
    ErrorBox(host, Format("%s: not a C file", ToLower(doc.name).c_str()));
    return;
  }
  ClearInactiveLines(doc);
  doc.RequestRedraw(kRedrawAll);
  const std::string dir = p_.app.Env().currentDirectory ? p_.app.Env().currentDirectory() : p_.projects.currentDir;
  const std::string copy = JoinPath(dir, kCopyName);
  const std::string listing = MakeTempFile(dir, "mirelmp");
  if (listing.empty() || !WriteLines(copy, doc)) {
    ErrorBox(host, Format("%s:\n%s", copy.c_str(), Text(141)));
    if (!listing.empty()) std::remove(listing.c_str());
    return;
  }
  // The copy stands in the current directory: the document's own directory is where its quoted
  // includes are found.
  if (RunShowIfdefLines(p_.projects, copy, DirName(doc.name), listing)) {
    MarkInactiveLines(doc, ListedLineNumbers(ReadWhole(listing)));
  } else {
    StatusText(host, "Errors during compilation");
  }
  std::remove(copy.c_str());
  std::remove(listing.c_str());
}

}  // namespace mirel
