// mirelc project and mirelc makefile: the stored projects for scripts: list them, show one, move
// them through ".prj" files, make one and change its files, and write a project's makefile.
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/mirelc_commands.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/registry_format.h"
#include "project/makefile.h"
#include "project/project_create.h"
#include "project/project_defaults.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "project/project_transfer.h"
#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/settings_compiler.h"

namespace mirel {

namespace {

// The non-throwing current_path returns an empty path on failure, so the result is then "".
std::string CurrentDirectory() {
  std::error_code ec;
  return std::filesystem::current_path(ec).string();
}

// "OPTION=VALUE" or "OPTION VALUE" at words[i], which then moves to the last word taken.
bool OptionValue(const std::vector<std::string>& words, size_t& i, const std::string& option,
                 std::string& value) {
  // Example: at "--exe=app" the value is "app" and i stays. At "--exe" followed by "app", i moves
  // onto "app" so the caller's ++i skips it. A bare "--exe" as the last word returns false.
  const std::string& word = words[i];
  if (word.rfind(option + "=", 0) == 0) value = word.substr(option.size() + 1);
  else if (word == option && i + 1 < words.size()) value = words[++i];
  else return false;
  return true;
}

// The value of "--root DIR"; "" without one.
std::string RootOption(const McOptions& o) {
  // The first "--root" that has a value wins.
  std::string root;
  for (size_t i = 0; i < o.words.size(); ++i)
    if (OptionValue(o.words, i, "--root", root)) return root;
  return "";
}

bool Listed(Host& host, Projects& projects, const std::string& name) {
  // The list is rebuilt first, so projects stored since Projects was made are seen. A missing name
  // is reported through the host's error box.
  RebuildProjectList(projects);
  if (projects.list.Contains(name)) return true;
  host.ShowBox(Text(406), FormatText(4386, name.c_str()), BoxIcon::Error);
  return false;
}

int Show(Host& host, Projects& projects, const std::string& name) {
  if (!Listed(host, projects, name)) return 1;
  Registry& reg = projects.registry;
  // Each value under the project's key is printed as an escaped "name = value" line, read with no
  // size limit.
  RegKey key = reg.OpenKey(kCurrentUser, "Software\\vot\\Mirel\\" + name, RegAccess::Read);
  for (const auto& value : reg.ValueNames(key)) {
    std::string text;
    reg.ReadValue(key, value, text, SIZE_MAX);
    std::cout << EscapeRegistryName(value) << " = " << EscapeRegistryValue(text) << "\n";
  }
  reg.CloseKey(key);
  return 0;
}

// A file as the project keeps it: by name when it is in the sources directory, else by its full
// path.
std::string KeptName(const std::string& sourcesDir, const std::string& file) {
  // Example: with sources directory "/home/u/src", "a.c" run from there is kept as "a.c", and
  // "/tmp/b.c" is kept whole. The test is exact string equality with DirName's result.
  std::string path = AbsolutePath(file);
  return DirName(path) == sourcesDir ? BaseName(path) : path;
}

// The kept names of files that exist; false after reporting one that does not.
bool KeptNames(Host& host, const std::string& sourcesDir, const std::vector<std::string>& files,
               std::vector<std::string>& names) {
  // The loop stops at the first missing file. Names may already hold earlier entries, which every
  // caller drops by returning.
  for (const auto& file : files) {
    if (!std::filesystem::is_regular_file(file)) {
      ErrorBox(host, Format("The file %s does not exist", AbsolutePath(file).c_str()));
      return false;
    }
    names.push_back(KeptName(sourcesDir, file));
  }
  return true;
}

// Rewrites the makefile after the files changed, when the project has one.
int RefreshMakefile(Projects& projects) {
  const ProjectRecord& r = projects.current;
  // The int is a truth value, not an exit status. 1 means success, and having no makefile to
  // rewrite counts as success.
  if (!r.make || !std::filesystem::exists(JoinPath(r.make->MakeDir, "Makefile"))) return 1;
  return GenerateMakefile(projects) && SaveProjectFiles(projects, kSaveFiles);
}

struct NewProjectWords {
  NewProjectChoice choice;
  std::string exe;
  std::vector<std::string> files;
};

// "new NAME [--console|--windows|--dll|--lib] [--exe NAME] [--dir DIR] FILE..."; false after
// reporting a word it does not take.
bool ReadNewProjectWords(const McOptions& o, NewProjectWords& n) {
  // The flags map to project type bits. Repeating the same type is allowed, while two different
  // types are refused.
  static const std::pair<const char*, int> kTypes[] = {{"--console", kConsoleApplication},
                                                       {"--windows", kWindowsExecutable},
                                                       {"--dll", kDll},
                                                       {"--lib", kStaticLibrary}};
  bool typed = false;
  const auto& w = o.words;
  // Word 0 is skipped. The first plain word after it becomes the name, and later ones become
  // files.
  for (size_t i = 1; i < w.size(); ++i) {
    // "--root DIR" is consumed and dropped here so it is not taken as a name or file. RootOption
    // reads it.
    std::string root;
    if (OptionValue(w, i, "--exe", n.exe) || OptionValue(w, i, "--dir", n.choice.path) ||
        OptionValue(w, i, "--root", root))
      continue;
    const std::string& word = w[i];
    bool isType = false;
    for (const auto& [option, bit] : kTypes) {
      if (word != option) continue;
      if (typed && n.choice.type != bit) {
        std::cerr << "mirelc: a project has one type\n";
        return false;
      }
      n.choice.type = bit;
      typed = isType = true;
    }
    if (isType) continue;
    // Any other word starting with "-" is refused, so a file name cannot begin with a dash.
    if (word.rfind("-", 0) == 0) {
      std::cerr << "mirelc: unknown option " << word << "\n";
      return false;
    }
    if (n.choice.name.empty()) n.choice.name = word;
    else n.files.push_back(word);
  }
  // A missing name fails without a message, and NewProject then returns 2.
  return !n.choice.name.empty();
}

int NewProject(Host& host, Projects& projects, const McOptions& o) {
  NewProjectWords n;
  // The current directory is the default. It is set before parsing so "--dir" can replace it.
  n.choice.path = projects.currentDir;
  if (!ReadNewProjectWords(o, n)) return 2;
  std::vector<std::string> files;
  // Files are kept against the absolute form of the chosen directory, so those inside it are
  // stored by base name.
  if (!KeptNames(host, AbsolutePath(n.choice.path), n.files, files)) return 1;
  RebuildProjectList(projects);
  ProjectRecord draft;
  draft.ProjectFlags = kCLanguageProject;
  if (!SettleNewProject(projects, n.choice, draft)) return 1;
  if (!StartNewProject(projects, draft, files)) return 1;
  ProjectRecord& r = projects.current;
  if (!n.exe.empty()) {
    // A name without a dot gets the extension for the project's compiler flags, so "tool" becomes
    // "tool" plus that extension, while "tool.bin" stays as given.
    r.Exe = n.exe.find('.') == std::string::npos ? n.exe + OutputExtension(r.CompilerFlags) : n.exe;
    // The debug executable is set only when the name contains ".exe" in any case; otherwise it is
    // cleared.
    r.debug.exeName = ToLower(r.Exe).find(".exe") != std::string::npos ? r.Exe : "";
  }
  // The project is stored after the exe names are set, so they are saved with it.
  if (!StoreNewProject(projects)) return 1;
  std::cout << r.name << " in " << r.ProjectPath << ", built in " << r.make->MakeDir << "\n";
  return 0;
}

// "add NAME FILE..." and "remove NAME FILE...".
int ChangeFiles(Host& host, Projects& projects, const std::vector<std::string>& a) {
  // ProjectCommand lets add and remove through only with at least three arguments, so a[1] and
  // a[2] exist.
  const std::string& name = a[1];
  if (!Listed(host, projects, name) || !OpenProject(projects, name)) return 1;
  ProjectRecord& r = projects.current;
  std::vector<std::string> files(a.begin() + 2, a.end());
  // Every file is checked before any is appended, so one missing file leaves the list unchanged.
  if (a[0] == "add") {
    std::vector<std::string> names;
    if (!KeptNames(host, r.SourcesDir, files, names)) return 1;
    for (const auto& file : names) r.files.Append(file);
  } else {
    // A file leaves when named as it is kept or as a path to it, which may exist no more.
    for (const auto& file : files) {
      // The name is tried as given and then in its kept form. For example, "src/a.c" removes a
      // file kept as "a.c".
      if (r.files.Remove(file) || r.files.Remove(KeptName(r.SourcesDir, file))) continue;
      ErrorBox(host, Format("%s is not a file of the project %s", file.c_str(), name.c_str()));
      // Returning here skips the save, so removals already made in memory are not stored.
      return 1;
    }
  }
  // The file list is saved first, then the makefile is regenerated from it when one exists.
  if (!SaveProjectFiles(projects, kSaveFiles)) return 1;
  return RefreshMakefile(projects) ? 0 : 1;
}

}  // namespace

std::string McCompilerRoot(Host& host, Registry& registry, const McOptions& o) {
  std::string root = RootOption(o);
  bool stored = HasCompilerKey(registry);
  // A "--root" given on the command line overrides the stored root.
  if (root.empty() && stored) return CompilerRootFromRegistry(registry, host);
  if (root.empty()) {
    std::error_code ec;
    // The guess starts from this program's own path. A failed read_symlink passes an empty path.
    root = GuessCompilerRoot(std::filesystem::read_symlink("/proc/self/exe", ec).string(), "");
    if (!IsCompilerRoot(root)) {
      ErrorBox(host, 3963);
      return "";
    }
  }
  // The IDE's first run keeps the root in the settings, where new projects read it.
  if (!stored && !WriteCompilerKey(registry, host, root)) return "";
  return root;
}

int ProjectCommand(Host&, const McOptions& o) {
  const auto& a = o.args;
  std::string verb = a.empty() ? "" : a[0];
  // The verb and argument count are checked before any settings are touched, and a mismatch exits
  // with 2. add and remove also refuse any flags.
  bool known = (verb == "list" && a.size() == 1) || (verb == "show" && a.size() == 2) ||
               (verb == "export" && (a.size() == 2 || a.size() == 3)) ||
               (verb == "import" && a.size() == 2) || (verb == "new" && a.size() >= 2) ||
               ((verb == "add" || verb == "remove") && a.size() >= 3 && o.flags.empty());
  if (!known) {
    std::cerr << "usage: mirelc project list | show NAME | export NAME [FILE] | import FILE.prj\n"
                 "       mirelc project new NAME [--console|--windows|--dll|--lib] [--exe NAME]\n"
                 "                          [--dir DIR] FILE...\n"
                 "       mirelc project add|remove NAME FILE...\n";
    return 2;
  }
  ConsoleHost host(o.policy);
  FileRegistry registry;
  std::string root = McCompilerRoot(host, registry, o);
  if (root.empty()) return 1;
  Projects projects(registry, host, root, CurrentDirectory());
  int result = 0;
  if (verb == "list") {
    RebuildProjectList(projects);
    for (const auto& name : projects.list) std::cout << name << "\n";
  } else if (verb == "show") {
    result = Show(host, projects, a[1]);
  } else if (verb == "export") {
    // The file argument is optional and passed as "" when it is absent.
    result = Listed(host, projects, a[1]) && ExportProject(projects, a[1], a.size() == 3 ? a[2] : "")
                 ? 0 : 1;
  } else if (verb == "import") {
    std::string name = ImportProject(projects, a[1]);
    if (!name.empty()) std::cout << name << "\n";
    result = name.empty() ? 1 : 0;
  } else if (verb == "new") {
    result = NewProject(host, projects, o);
  } else {
    result = ChangeFiles(host, projects, a);
  }
  // An error reported through the host turns an otherwise successful command into exit 1.
  return result == 0 && host.ReportedError() ? 1 : result;
}

int MakefileCommand(Host&, const McOptions& o) {
  if (o.args.empty()) {
    std::cerr << "usage: mirelc makefile NAME [--root DIR]\n";
    return 2;
  }
  ConsoleHost host(o.policy);
  FileRegistry registry;
  std::string root = McCompilerRoot(host, registry, o);
  if (root.empty()) return 1;
  Projects projects(registry, host, root, CurrentDirectory());
  const std::string& name = o.args[0];
  // The steps run in order and stop at the first one that fails.
  if (!Listed(host, projects, name) || !OpenProject(projects, name) || !GenerateMakefile(projects))
    return 1;
  SaveProjectFiles(projects, kSaveFiles);
  std::cout << projects.current.make->MakeDir << "/Makefile\n";
  // Any error reported through the host during the run turns success into 1.
  return host.ReportedError() ? 1 : 0;
}

}  // namespace mirel
