/*
 * Follows one function through every stored revision of a file and compares versions of it.
 * FunctionHistory gets each revision into one scratch file and cuts the function's lines out with
 * the caller's finder. It keeps a version only when it differs from the last kept one, blank
 * changes ignored. CompareFunctionVersions writes two versions to temporary files, opens a diff
 * browser headed by their revisions, then deletes the files.
 */
#include "cms/cms_function_history.h"

#include <unistd.h>

#include <filesystem>

#include "cms/cms_get.h"
#include "cms/cms_revision_diff.h"
#include "cms/cms_session.h"
#include "diff/diff_request.h"
#include "diff/line_diff.h"
#include "diff/text_lines.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/temp_files.h"

namespace mirel {

namespace {

// The function's lines in text, or nothing when the revision does not have it.
std::optional<std::string> Cut(const std::string& text, const std::string& function,
                               const FunctionFinder& finder) {
  for (const HistoryFunction& f : finder(text)) {
    if (f.name != function) continue;
    const TextLines lines = SplitLines(text);
    std::string out;
    for (int i = f.firstLine; i <= f.lastLine && i <= lines.Count(); ++i) {
      out += lines.lines[i - 1];
      out += '\n';
    }
    return out;
  }
  return std::nullopt;
}

// True only when CompareLines reports kIdentical; the change records it fills are discarded.
bool SameIgnoringBlanks(const std::string& a, const std::string& b) {
  std::vector<ChangeRecord> changes;
  return CompareLines(SplitLines(a), SplitLines(b), {false, true}, changes) == kIdentical;
}

}  // namespace

std::vector<FunctionVersion> FunctionHistory(CmsSession& session, const std::string& file,
                                             const std::string& function,
                                             const FunctionFinder& finder) {
  std::vector<FunctionVersion> versions;
  // One scratch file, named uniquely by mkstemp and closed at once, serves as the output of every
  // get and is removed after the walk, also when the walk stops early; if it cannot be made the
  // history is empty.
  std::string scratch = (std::filesystem::temp_directory_path() / "mirelfnXXXXXX").string();
  const int fd = mkstemp(scratch.data());
  if (fd < 0) return versions;
  close(fd);
  for (const std::string& revision : StoredRevisions(session, file)) {
    GetRequest get;
    get.file = file;
    get.revision = revision;
    get.quiet = true;
    // Lets each get replace the previous revision's text in the scratch file without asking.
    get.skipOverwriteCheck = true;
    get.output = scratch;
    if (!CmsGet(session, get)) {
      // Yes skips only this revision; No stops the walk and returns the versions kept so far.
      if (!AskYesNo(session.host, FormatText(223, file.c_str()))) break;
      continue;
    }
    // An unreadable scratch file counts as empty text, so the function is not found and the
    // revision adds nothing.
    auto text = Cut(ReadFileBytes(scratch).value_or(""), function, finder);
    if (!text) continue;
    // Each revision is compared only with the last kept version: if B differs from A and C equals
    // B apart from blanks, A and B are kept.
    if (versions.empty() || !SameIgnoringBlanks(versions.back().text, *text))
      versions.push_back({revision, std::move(*text)});
  }
  std::remove(scratch.c_str());
  return versions;
}

std::unique_ptr<DiffBrowser> CompareFunctionVersions(Host& host, const FunctionVersion& older,
                                                     const FunctionVersion& newer) {
  // The browser reads its texts from files and keeps them: the files go straight after.
  TempFiles temps;
  // An empty name marks failure, both when no file can be made and when writing fails; a
  // registered file is still deleted by DeleteAll.
  auto temp = [&temps](const std::string& text) {
    std::string name = MakeTempFile(std::filesystem::temp_directory_path().string(), "mirelfn");
    if (name.empty()) return name;
    temps.Register(name);
    return WriteFileBytes(name, text) ? name : "";
  };
  DiffRequest request;
  request.file1 = temp(older.text);
  request.file2 = temp(newer.text);
  request.options.changeList = true;
  request.options.ignoreSpaces = true;
  std::unique_ptr<DiffBrowser> browser;
  if (!request.file1.empty() && !request.file2.empty())
    browser = OpenDiffBrowser(host, request, older.revision, newer.revision);
  temps.DeleteAll();
  if (browser) browser->SetTitle(FunctionDiffTitle(older, newer));
  return browser;
}

std::string FunctionDiffTitle(const FunctionVersion& older, const FunctionVersion& newer) {
  return Format("Diff: %s %s", older.revision.c_str(), newer.revision.c_str());
}

}  // namespace mirel
