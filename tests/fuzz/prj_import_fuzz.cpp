// Any bytes as a project file from elsewhere: importing it, opening the project and writing its
// makefile must end with messages, never with a crash, a hang, or a path outside the folder of
// the project file.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/registry.h"
#include "platform/scripted_host.h"
#include "project/makefile.h"
#include "project/project_lifecycle.h"
#include "project/project_transfer.h"

namespace {

using namespace mirel;
namespace fs = std::filesystem;

// A full path must lie in the project's folder; a relative one must not climb out of it.
void CheckInside(const std::string& path, const std::string& folder) {
  if (path.empty()) return;
  fs::path p = fs::path(path).lexically_normal();
  std::string text = p.string();
  bool inside = p.is_absolute() ? text == folder || text.rfind(folder + "/", 0) == 0
                                : text != ".." && text.rfind("../", 0) != 0;
  if (!inside) {
    std::fprintf(stderr, "%s lies outside %s\n", path.c_str(), folder.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  char pattern[] = "/tmp/mirel-prj-fuzz-XXXXXX";
  if (!mkdtemp(pattern)) return 0;
  const std::string dir = pattern, folder = dir + "/in";
  fs::create_directories(folder);
  std::ofstream(folder + "/p.prj", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    FileRegistry registry(dir + "/registry");
    ScriptedHost host;
    for (int i = 0; i < 8; ++i) host.answers.push_back(Answer::Yes);
    Projects projects(registry, host, dir + "/root", dir);
    std::string name = ImportProject(projects, folder + "/p.prj");
    if (!name.empty() && OpenProject(projects, name)) {
      const ProjectRecord& r = projects.current;
      for (const std::string* path : {&r.ProjectPath, &r.SourcesDir, &r.ErrorFile, &r.Exe,
                                      &r.debug.exeName, &r.debug.startDir, &r.make->MakeDir})
        CheckInside(*path, folder);
      for (const auto& file : r.files) CheckInside(file, folder);
      GenerateMakefile(projects);
    }
  }
  fs::remove_all(dir);
  return 0;
}
