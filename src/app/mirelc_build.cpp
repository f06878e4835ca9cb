// mirelc build and mirelc rebuild: a stored project built as the IDE builds it, the output
// window's lines printed as they are shown.
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/mirelc_commands.h"
#include "editor/document_list.h"
#include "editor/editor_context.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "project/build_commands.h"
#include "project/makefile.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "shell/allocator.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// The console host with an output window that prints each line as it is appended.
class BuildConsoleHost : public ConsoleHost {
 public:
  using ConsoleHost::ConsoleHost;
  void OutputClear() override { lines_.clear(); }
  void OutputAppend(std::string_view line) override {
    lines_.emplace_back(line);
    std::cout << line << "\n";
  }
  std::vector<std::string> OutputLines() override { return lines_; }

 private:
  std::vector<std::string> lines_;
};

// As the IDE does at start-up: the compiler's bin directory goes in front of PATH, so that the
// tools a makefile names without a path are found, unless PATH names the root already.
void PutCompilerOnPath(const std::string& root) {
  const char* path = std::getenv("PATH");
  std::string current = path ? path : "";
  if (ToLower(current).find(ToLower(root)) != std::string::npos) return;
  std::string value = root + "/bin" + (current.empty() ? "" : ":" + current);
  setenv("PATH", value.c_str(), 1);
}

int BuildProject(const McOptions& o, bool rebuild) {
  if (o.args.size() != 1) {
    std::cerr << "usage: mirelc " << (rebuild ? "rebuild" : "build") << " NAME [--root=DIR]\n";
    return 2;
  }
  BuildConsoleHost host(o.policy);
  FileRegistry registry;
  std::error_code ec;
  std::string root = McCompilerRoot(host, registry, o);
  if (root.empty()) return 1;
  Projects projects(registry, host, root, std::filesystem::current_path(ec).string());
  PutCompilerOnPath(projects.compilerRoot);
  const std::string& name = o.args[0];
  RebuildProjectList(projects);
  if (!projects.list.Contains(name)) {
    host.ShowBox(Text(406), FormatText(4386, name.c_str()), BoxIcon::Error);
    return 1;
  }
  if (!OpenProject(projects, name)) return 1;
  ProjectRecord& r = projects.current;
  if (r.make && !std::filesystem::exists(r.make->MakeDir + "/Makefile") &&
      !std::filesystem::exists(r.make->MakeDir + "/makefile")) {
    if (!GenerateMakefile(projects)) return 1;
    SaveProjectFiles(projects, kSaveFiles);
  }
  BlockAllocator allocator(&host);
  EditorContext editor(host, allocator);
  DocumentList documents(allocator);
  BuildContext build(projects, editor, documents);
  if (rebuild && !DeleteObjectFiles(build)) return 1;
  std::atomic<bool> stop = false;
  BuildOutcome outcome = RunBuildJob(host, CurrentBuildJob(build), build.runner, stop);
  FinishBuild(build, outcome);
  if (!outcome.ran) return 1;
  return r.buildResult == 0 && host.ReportedError() ? 1 : r.buildResult;
}

}  // namespace

int BuildCommand(Host&, const McOptions& o) { return BuildProject(o, false); }
int RebuildCommand(Host&, const McOptions& o) { return BuildProject(o, true); }

}  // namespace mirel
