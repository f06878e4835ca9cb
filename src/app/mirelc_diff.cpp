// mirelc diff and mirelc patch: the line difference engine from the command line.
#include <iostream>

#include "app/mirelc_commands.h"
#include "diff/compare_files.h"
#include "diff/diff_report.h"
#include "diff/edit_script.h"
#include "diff/line_diff.h"
#include "diff/patch_script.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// The value of "--name=value", or "" when the flag is not given.
std::string FlagValue(const McOptions& o, const std::string& name) {
  // The match is on the "name=" prefix and the first matching flag wins. "--patch=" with nothing
  // after it returns "", the same as an absent flag.
  for (const auto& f : o.flags)
    if (f.rfind(name + "=", 0) == 0) return f.substr(name.size() + 1);
  return "";
}

int DiffUsage() {
  std::cerr << "usage: mirelc diff [-b|--ignore-space] [-i|--ignore-case] [--patch=OUT] "
               "[--report=OUT] FILE1 FILE2\n";
  // Usage errors exit with kUnreadable, the same status as unreadable files.
  return kUnreadable;
}

// The edit script to standard output.
int PrintEditScript(Host& host, const DiffRequest& request) {
  FilePair files;
  if (!files.Load(request.file1, request.file2)) {
    std::cerr << "mirelc diff: cannot read " << request.file1 << " or " << request.file2 << "\n";
    return kUnreadable;
  }
  std::vector<ChangeRecord> changes;
  // The result of CompareLines is the exit status unless the comparison reports an internal
  // failure.
  int result = CompareLines(files.Lines1(), files.Lines2(),
                            {request.options.ignoreCase, request.options.ignoreSpaces}, changes);
  if (result == kInternalFailure) {
    InternalError(host, kClassTableFull);
    return kUnreadable;
  }
  std::cout << EditScriptOf(changes, files.Lines2(), LastLine::Bare);
  return result;
}

}  // namespace

int DiffCommand(Host& host, const McOptions& o) {
  DiffRequest request;
  std::vector<std::string> names;
  // "-b" and "-i" arrive as arguments, not flags. Every other argument is taken as a file name,
  // and exactly two must remain.
  for (const auto& a : o.args) {
    if (a == "-b")
      request.options.ignoreSpaces = true;
    else if (a == "-i")
      request.options.ignoreCase = true;
    else
      names.push_back(a);
  }
  // Any flag other than the two ignore flags, "--patch=" and "--report=" prints the usage.
  for (const auto& f : o.flags) {
    if (f == "--ignore-space")
      request.options.ignoreSpaces = true;
    else if (f == "--ignore-case")
      request.options.ignoreCase = true;
    else if (f.rfind("--patch=", 0) != 0 && f.rfind("--report=", 0) != 0)
      return DiffUsage();
  }
  if (names.size() != 2) return DiffUsage();
  request.file1 = names[0];
  request.file2 = names[1];
  std::string patch = FlagValue(o, "--patch"), report = FlagValue(o, "--report");
  // With neither output file named, the edit script goes to standard output.
  if (patch.empty() && report.empty()) return PrintEditScript(host, request);

  // The report is written before the patch, and the status of the last one written is returned.
  // Any status other than identical or different becomes kUnreadable.
  int result = kIdentical;
  if (!report.empty()) {
    request.report = report;
    result = WriteReport(host, request);
    if (result != kIdentical && result != kDifferent) return kUnreadable;
  }
  if (!patch.empty()) {
    request.output = patch;
    request.options.generatePatch = true;
    result = Compare(request, host);
    if (result == kUnreadable)
      std::cerr << "mirelc diff: cannot read the files or write " << patch << "\n";
    if (result != kIdentical && result != kDifferent) return kUnreadable;
  }
  return result;
}

int PatchCommand(Host& host, const McOptions& o) {
  if (o.args.size() != 3) {
    std::cerr << "usage: mirelc [--yes] patch PATCH SOURCE RESULT\n";
    return 2;
  }
  // A successful patch exits with 0 and a failed one with 1.
  return ApplyPatchScript(host, o.args[0], o.args[1], o.args[2]) ? 0 : 1;
}

}  // namespace mirel
