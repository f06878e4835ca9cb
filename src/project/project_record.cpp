/*
 * Lookups in the project's rule and dependency tables, each returning a pointer into the record's
 * own vector, or nullptr.
 */
#include "project/project_record.h"

#include "platform/paths.h"

namespace mirel {

FileProcessor* FindFileProcessor(ProjectRecord& project, const std::string& file) {
  // Each rule's input is tried against the full path, the file's base name and its own base name,
  // so "x.y" matches an input of "gen/x.y".
  std::string full = file.find('/') == std::string::npos ? JoinPath(project.SourcesDir, file) : file;
  std::string base = BaseName(full);
  for (auto& p : project.fileProcessors) {
    if (EqualNoCase(full, p.input) || EqualNoCase(base, p.input) ||
        EqualNoCase(base, BaseName(p.input)))
      return &p;
  }
  return nullptr;
}

const DependencyEntry* FindDependencies(const ProjectRecord& project, const std::string& file) {
  for (const auto& d : project.dependencies)
    if (d.file == file) return &d;
  return nullptr;
}

}  // namespace mirel
