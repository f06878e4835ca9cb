// The "Definition of a new project" form and its rules.
#include <filesystem>

#include "platform/form.h"
#include "platform/paths.h"
#include "project/project_create.h"
#include "project/project_lifecycle.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// The enumerators count up from 10 and from 20; kTypes ties each type button to its CompilerFlags
// bit.
enum NewProjectId {
  kName = 10, kPath, kBrowse, kOutput, kSingleUser, kMultiUser, kUseCms,
  kTypeWindows = 20, kTypeLibrary, kTypeConsole, kTypeDll,
};
constexpr int kUsersGroup = 1, kTypeGroup = 2;

struct TypeButton {
  int id;
  int bit;
  const char* label;
};
constexpr TypeButton kTypes[] = {
    {kTypeWindows, kWindowsExecutable, "Windows executable"},
    {kTypeLibrary, kStaticLibrary, "Static Library (lib)"},
    {kTypeConsole, kConsoleApplication, "Console Application"},
    {kTypeDll, kDll, "Dynamic Link Library (dll)"},
};

// Success is judged by whether the directory exists afterwards, so a directory that already exists
// passes and create_directories' error is not used.
bool MakeDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return IsDirectory(dir);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The name's rules, shown when the name field loses the focus and checked again on "Create".
bool NameAcceptable(Projects& projects, const std::string& name) {
  // The checks run in order and only the first failure is reported. An empty name passes here;
  // SettleNewProject rejects it earlier with message 4029.
  if (projects.list.Contains(name)) {
    ErrorBox(projects.host, Format("A project with name \"%s\" is already defined", name.c_str()));
    return false;
  }
  if (name.find_first_of(" \t") != std::string::npos) {
    ErrorBox(projects.host, 101);
    return false;
  }
  if (!name.empty() && !ValidProjectName(name)) {
    ErrorBox(projects.host, "Do not use \\ or / in a project name");
    return false;
  }
  return true;
}

// The name field's rules: a name in use is cleared.
bool NameFieldAcceptable(Projects& projects, Form& form) {
  FormControl* field = form.Find(kName);
  if (NameAcceptable(projects, field->value)) return true;
  // Only a name already in use is cleared; a name with a blank or a slash stays for the user to
  // edit.
  if (projects.list.Contains(field->value)) field->value.clear();
  return false;
}

// Connects the form's callbacks to Changed and Pressed. draft_ is written only through
// SettleNewProject when Create succeeds.
class NewProjectForm {
 public:
  NewProjectForm(Projects& projects, ProjectRecord& draft) : p_(projects), draft_(draft) {}

  int Run() {
    Form form;
    form.title = "Definition of a new project";
    form.Add({.id = kName, .kind = FormControl::Edit, .text = "Name", .value = draft_.name,
              .maxLength = static_cast<int>(kProjectNameLength)});
    form.Add({.id = kPath, .kind = FormControl::Edit, .text = "Working directory"});
    form.Add({.id = kBrowse, .kind = FormControl::Button, .text = "Browse"});
    form.Add({.id = kOutput, .kind = FormControl::Edit, .text = "Objects and executables"});
    form.Add({.id = kSingleUser, .kind = FormControl::Radio, .text = "Single user", .checked = true,
              .group = kUsersGroup});
    form.Add({.id = kMultiUser, .kind = FormControl::Radio, .text = "Multi user",
              .group = kUsersGroup});
    form.Add({.id = kUseCms, .kind = FormControl::Check, .text = "Use versioning system"});
    for (const auto& t : kTypes)
      form.Add({.id = t.id, .kind = FormControl::Radio, .text = t.label,
                .checked = t.id == kTypeConsole, .group = kTypeGroup});
    form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "Create"});
    form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
    form.onChange = [this](Form& f, int id) { Changed(f, id); };
    form.onButton = [this](Form& f, int id) { return Pressed(f, id); };
    // The form closes with OK only through Create, so 1 means SettleNewProject accepted the
    // choice.
    return p_.host.RunForm(form) == kIdOk ? 1 : 0;
  }

 private:
  void Changed(Form& f, int id) {
    if (id == kName) NameFieldAcceptable(p_, f);
    // Each edit of the working directory overwrites the output field with "<path>/vot", replacing
    // whatever was typed there.
    if (id == kPath) SetOutputFromPath(f);
  }

  static void SetOutputFromPath(Form& f) {
    std::string path = WithoutTrailingSlash(f.Value(kPath));
    if (!path.empty()) f.Find(kOutput)->value = JoinPath(path, "vot");
  }

  bool Pressed(Form& f, int id) {
    if (id == kBrowse) {
      if (auto dir = p_.host.ChooseDirectory("Working directory", "Working directory")) {
        f.Find(kPath)->value = *dir;
        SetOutputFromPath(f);
      }
      // Returning false keeps the form open after browsing.
      return false;
    }
    // Other buttons close the form; OK closes it only when Create succeeds.
    return id != kIdOk || Create(f);
  }

  bool Create(Form& f) {
    NewProjectChoice choice{.name = f.Value(kName), .path = f.Value(kPath),
                            .output = f.Value(kOutput), .type = 0, .useCms = f.Checked(kUseCms)};
    // type stays 0 when no type button is checked, which SettleNewProject reports.
    for (const auto& t : kTypes)
      if (f.Checked(t.id)) choice.type = t.bit;
    if (SettleNewProject(p_, choice, draft_)) return true;
    if (p_.list.Contains(choice.name)) f.Find(kName)->value.clear();
    return false;
  }

  Projects& p_;
  ProjectRecord& draft_;
};

}  // namespace

// The directories are created before the type is checked, so they exist even when that check
// fails. The draft is written only after the last check that can fail.
int SettleNewProject(Projects& projects, const NewProjectChoice& choice, ProjectRecord& draft) {
  Host& host = projects.host;
  if (choice.name.empty()) {
    ErrorBox(host, 4029);
    return 0;
  }
  if (!NameAcceptable(projects, choice.name)) return 0;
  std::string path = WithoutTrailingSlash(choice.path);
  if (path.empty()) {
    ErrorBox(host, "You have to give a project path!");
    return 0;
  }
  path = AbsolutePath(path);
  // An empty output field defaults to "<path>/vot", as the form fills it in.
  std::string output =
      choice.output.empty() ? JoinPath(path, "vot") : AbsolutePath(choice.output);
  // Reusing an existing output directory needs a yes; no returns 0.
  if (IsDirectory(output) &&
      !AskYesNo(host, Format("Directory %s exists. Use it anyway?", output.c_str())))
    return 0;
  for (const std::string& dir : {path, output}) {
    if (!MakeDirectory(dir)) {
      ErrorBox(host, FormatText(50, dir.c_str()));
      return 0;
    }
  }
  if (choice.type == 0) {
    ErrorBox(host, "Please choose the type of the project");
    return 0;
  }
  if (choice.useCms) {
    std::string cms = JoinPath(path, "CMS");
    // The versioning folder may not be the current directory (message 233).
    if (cms == projects.currentDir) {
      ErrorBox(host, 233);
      return 0;
    }
    if (!MakeDirectory(cms)) {
      ErrorBox(host, FormatText(50, cms.c_str()));
      return 0;
    }
    draft.ProjectFlags |= kUsesCms;
    draft.cmsDirectory = cms;
  }
  projects.SetCurrentDir(path);
  draft.name = choice.name;
  draft.ProjectPath = path;
  draft.CompilerFlags = choice.type;
  draft.make = MakeSettings{.MakeDir = output};
  return 1;
}

int RunNewProjectForm(Projects& projects, ProjectRecord& draft) {
  return NewProjectForm(projects, draft).Run();
}

}  // namespace mirel
