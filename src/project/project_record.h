#pragma once
// The current project: its files, directories, options and build rules.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/string_list.h"
#include "shell/settings.h"

namespace mirel {

// CompilerFlags bits; the makefile turns them into switches.
enum CompilerFlag : int {
  kNoDebugInfoInLink = 0x1,
  kOptimize = 0x4,
  kDebugInfo = 0x8,
  kBrowseInfo = 0x10,
  kGenerateAsm = 0x20,
  kWindowsExecutable = 0x40,
  kConsoleApplication = 0x80,
  kDll = 0x100,
  kAllWarnings = 0x200,
  kStaticLibrary = 0x400,
  kStackTrace = 0x800,
  kStackTraceLines = 0x1000,
  kMapFile = 0x2000,
  kAlign1 = 0x4000,
  kAlign2 = 0x8000,
  kAlign4 = 0x10000,
  kAlign8 = 0x20000,
  kAlign16 = 0x40000,
  kIntermediateLanguage = 0x80000,
  kPentiumPro = 0x200000,
  kNoUnderscores = 0x400000,
  kEliminateUnused = 0x800000,
  kAnsiCOnly = 0x1000000,
};

// ProjectFlags bits.
enum ProjectFlag : int {
  kUsesCms = 1,
  kEiffelProject = 2,
  kFortranProject = 4,
  kCLanguageProject = 8,
};

struct MakeSettings {
  std::string MakeName;  // the command line that runs make
  std::string MakeArgs;  // kept and saved, not used by the build
  std::string MakeDir;   // receives the makefile, the objects and the output file
  bool operator==(const MakeSettings&) const = default;
};

struct DependencyEntry {
  std::string file;
  StringList dependsOn;
  bool operator==(const DependencyEntry&) const = default;
};

// A build rule for one project file of a kind the makefile generator does not know.
struct FileProcessor {
  std::string input, command, output;
  bool operator==(const FileProcessor&) const = default;
};

// A "%s\CMS" value names the CMS directory; the option words belong to the CMS commands.
struct CmsPreferences {
  std::string userName;
  StringList users;
  int putOptions = 0, getOptions = 0, fileOptions = 0, lockOptions = 0, usersOptions = 0;
  bool operator==(const CmsPreferences&) const = default;
};

// Values the debugger reads from the project.
struct ProjectDebugValues {
  std::string arguments;  // DebuggerArguments
  std::string exeName;    // DbgExeName
  std::string startDir;   // DbgDir
  bool operator==(const ProjectDebugValues&) const = default;
};

// Empty (no name) when no project is current.
struct ProjectRecord {
  StringList files;
  std::string name;
  std::string ProjectPath;
  int changed = 0;
  int ProjectFlags = 0;
  std::string cmsDirectory;
  std::string CurrentFile;
  std::optional<MakeSettings> make;
  StringList objects;
  std::string Includes;
  std::string Defines;
  std::string ErrorFile;
  std::string SourcesDir;
  std::string Exe;
  int CompilerFlags = 0;
  std::string Libraries;
  std::vector<DependencyEntry> dependencies;
  std::vector<std::string> breakpoints;  // the stored "BreakPoint%d" texts
  int buildResult = 0;
  int buildTime = 0;
  std::string dllEntry;
  std::vector<OpenFileEntry> openDocuments;
  ScreenRect frame;
  std::vector<FileProcessor> fileProcessors;
  std::string LinkerArgs;
  int EiffelFlags = 0;
  int FortranFlags = 0;
  std::string EiffelRootClass;
  std::string EiffelRootProcedure;
  std::uint16_t ExeMajorVersion = 1;
  std::uint16_t ExeMinorVersion = 0;

  // Kept with the project outside the record proper.
  ProjectDebugValues debug;
  ScreenRect statusBar;
  CmsPreferences cms;

  bool IsCurrent() const { return !name.empty(); }
  bool operator==(const ProjectRecord&) const = default;
};

inline constexpr std::size_t kProjectNameLength = 199;

// The rule for file: its full path (a name without "/" is taken in SourcesDir), then its base
// name, compared with each rule's input file ignoring case, then both base names; the first rule
// that passes wins. nullptr when none does.
FileProcessor* FindFileProcessor(ProjectRecord& project, const std::string& file);

// The dependency list kept for file, nullptr when there is none.
const DependencyEntry* FindDependencies(const ProjectRecord& project, const std::string& file);

}  // namespace mirel
