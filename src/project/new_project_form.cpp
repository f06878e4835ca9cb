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

bool MakeDirectory(const std::string& dir) {
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  return IsDirectory(dir);
}

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

// The name field's rules, shown when it loses the focus and checked again on "Create".
bool NameAcceptable(Projects& projects, Form& form) {
  FormControl* field = form.Find(kName);
  std::string name = field->value;
  if (projects.list.Contains(name)) {
    ErrorBox(projects.host, Format("A project with name \"%s\" is already defined", name.c_str()));
    field->value.clear();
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
    return p_.host.RunForm(form) == kIdOk ? 1 : 0;
  }

 private:
  void Changed(Form& f, int id) {
    if (id == kName) NameAcceptable(p_, f);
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
      return false;
    }
    return id != kIdOk || Create(f);
  }

  bool Create(Form& f) {
    Host& host = p_.host;
    std::string name = f.Value(kName);
    if (name.empty()) {
      ErrorBox(host, 4029);
      return false;
    }
    if (!NameAcceptable(p_, f)) return false;
    std::string path = WithoutTrailingSlash(f.Value(kPath));
    if (path.empty()) {
      ErrorBox(host, "You have to give a project path!");
      return false;
    }
    path = AbsolutePath(path);
    std::string output = f.Value(kOutput);
    output = output.empty() ? JoinPath(path, "vot") : AbsolutePath(output);
    if (IsDirectory(output) &&
        !AskYesNo(host, Format("Directory %s exists. Use it anyway?", output.c_str())))
      return false;
    for (const std::string& dir : {path, output}) {
      if (!MakeDirectory(dir)) {
        ErrorBox(host, FormatText(50, dir.c_str()));
        return false;
      }
    }
    int type = 0;
    for (const auto& t : kTypes)
      if (f.Checked(t.id)) type = t.bit;
    if (type == 0) {
      ErrorBox(host, "Please choose the type of the project");
      return false;
    }
    if (f.Checked(kUseCms)) {
      std::string cms = JoinPath(path, "CMS");
      if (cms == p_.currentDir) {
        ErrorBox(host, 233);
        return false;
      }
      if (!MakeDirectory(cms)) {
        ErrorBox(host, FormatText(50, cms.c_str()));
        return false;
      }
      draft_.ProjectFlags |= kUsesCms;
      draft_.cmsDirectory = cms;
    }
    p_.SetCurrentDir(path);
    draft_.name = name;
    draft_.ProjectPath = path;
    draft_.CompilerFlags = type;
    draft_.make = MakeSettings{.MakeDir = output};
    return true;
  }

  Projects& p_;
  ProjectRecord& draft_;
};

}  // namespace

int RunNewProjectForm(Projects& projects, ProjectRecord& draft) {
  return NewProjectForm(projects, draft).Run();
}

}  // namespace mirel
