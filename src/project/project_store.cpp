/*
 * Moves the current project between its key in the settings store and the in-memory ProjectRecord,
 * and keeps the list of project names and the project values of the IDE key. Each load or save
 * opens the project key through OpenProjectKey, which closes it when the call returns, and then
 * reads or writes named values. Numbered entries such as OpenFile1, File1 or User1 follow a count
 * value and are numbered from 1, so each loader and its saver must agree on names and text
 * formats. Writes chains writes so that the first failure skips the rest, and CountedEntries
 * checks stored counts against the values the key holds. ProjectSettingsHooks joins these for the
 * settings layer: it picks the project name, rebuilds the list, and opens or saves the project.
 */
#include "project/project_store.h"

#include <algorithm>
#include <climits>
#include <cstdio>

#include "project/project_lifecycle.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// Catalogue ids whose value names come from Text(id), through TextById, NumberById and the ById
// reads, so save and load must use the same id for each value.
constexpr unsigned kNameValue = 283, kPrjFiles = 4137, kUserCount = 4138, kCmsDirectory = 4140,
                   kPutOptions = 4141, kGetOptions = 4142, kFileOptions = 4143,
                   kLockOptions = 4144, kUsersOptions = 4145;

// Writes one value after another; the first failure (already reported) stops the rest.
struct Writes {
  SettingsStore& store;
  bool ok = true;
  Writes& Text(const std::string& name, std::string_view text) {
    // && short-circuits, so once ok is false no later write reaches the store.
    ok = ok && store.WriteString(name, text);
    return *this;
  }
  Writes& Number(const std::string& name, int value) {
    ok = ok && store.WriteNumber(name, value);
    return *this;
  }
  Writes& TextById(unsigned id, std::string_view text) { return Text(mirel::Text(id), text); }
  Writes& NumberById(unsigned id, int value) { return Number(mirel::Text(id), value); }
};

// The result of ReadString is ignored: the caller gets whatever text holds, and text starts empty.
std::string ReadText(SettingsStore& store, const std::string& name) {
  std::string text;
  store.ReadString(name, text);
  return text;
}

// An empty or missing value leaves field as it was, so the record's earlier value survives.
void ReadIfSet(SettingsStore& store, const std::string& name, std::string& field) {
  std::string text = ReadText(store, name);
  if (!text.empty()) field = text;
}

// Fields sscanf cannot fill stay as r had them. The format must match the one SaveProjectSettings
// writes: blanks for Frame, commas for StatusBar.
ScreenRect ParseRect(const std::string& text, const char* format) {
  ScreenRect r;
  std::sscanf(text.c_str(), format, &r.left, &r.top, &r.right, &r.bottom);
  return r;
}

// "\"name\" line left top right bottom"; the name may hold blanks.
OpenFileEntry ParseOpenFile(const std::string& text) {
  OpenFileEntry e;
  size_t rest = 0;
  // Example: "\"my file.c\" 12 0 0 80 25" gives the name my file.c, and the scan starts at the
  // blank after the closing quote. Without a closing quote the whole rest becomes the name and
  // rest passes the end, so no numbers are read.
  if (!text.empty() && text[0] == '"') {
    size_t close = text.find('"', 1);
    if (close == std::string::npos) close = text.size();
    e.name = text.substr(1, close - 1);
    rest = close + 1;
  } else {
    // Unquoted, the name ends at the first blank. With no blank, rest is npos, the name is the
    // whole text and no numbers are read.
    rest = text.find(' ');
    e.name = text.substr(0, rest);
  }
  if (rest < text.size())
    std::sscanf(text.c_str() + rest, "%d %d %d %d %d", &e.firstLine, &e.left, &e.top, &e.right,
                &e.bottom);
  return e;
}

// "input#command#output": the command may hold "#" itself.
bool ParseFileProcessor(const std::string& text, FileProcessor& out) {
  // Splits at the first and last '#': "*.y#yacc #a# $@#*.c" gives input *.y, command "yacc #a# $@"
  // and output *.c. With fewer than two '#' it returns false and out is untouched.
  size_t first = text.find('#'), last = text.rfind('#');
  if (first == std::string::npos || first == last) return false;
  out = {text.substr(0, first), text.substr(first + 1, last - first - 1), text.substr(last + 1)};
  return true;
}

// Counted entries of a project key. Each entry is a value of its own, so no count can exceed the
// values the key holds; a count beyond that, or one whose entries are missing, is reported once
// and what the key holds is read.
class CountedEntries {
 public:
  CountedEntries(Projects& p, SettingsStore& s)
      : p_(p), s_(s), limit_(static_cast<int>(std::min<std::size_t>(s.ValueCount(), INT_MAX))) {}
  int Count(const std::string& count) {
    // A missing count reads as 0, which is valid. Example: a key holding 12 values with a count of
    // 40 is reported once and gives 12, while -3 gives 0.
    int n = s_.ReadNumber(count, 0);
    if (n >= 0 && n <= limit_) return n;
    Report(count);
    return std::clamp(n, 0, limit_);
  }
  // An entry of count; false (reported) when it is missing.
  bool Read(const std::string& count, const std::string& name, std::string& text) {
    if (s_.ReadString(name, text)) return true;
    Report(count);
    return false;
  }

 private:
  void Report(const std::string& count) {
    // reported_ allows one message per CountedEntries, however many counts or entries in one load
    // disagree.
    if (reported_) return;
    reported_ = true;
    ErrorBox(p_.host, Format("The project %s is damaged: the count %s does not agree with the "
                             "entries stored",
                             p_.current.name.c_str(), count.c_str()));
  }
  Projects& p_;
  SettingsStore& s_;
  int limit_;
  bool reported_ = false;
};

struct OpenProjectKey {
  SettingsStore store;
  bool open;
  // The destructor closes the key only when Open succeeded, so every return in the callers, early
  // or normal, leaves it closed.
  OpenProjectKey(Projects& p) : store(p.registry, p.host), open(store.Open(p.current.name, true)) {}
  ~OpenProjectKey() {
    if (open) store.Close();
  }
};

}  // namespace

int LoadProjectSettings(Projects& projects) {
  ProjectRecord& r = projects.current;
  OpenProjectKey key(projects);
  if (!key.open) return 0;
  SettingsStore& s = key.store;
  r.frame = ParseRect(ReadText(s, "Frame"), "%d %d %d %d");
  r.statusBar = ParseRect(ReadText(s, "StatusBar"), "%d,%d,%d,%d");
  r.CurrentFile = ReadText(s, "CurrentFile");
  // Cleared first, so a reload replaces the list rather than appending to it. The loop stops at
  // the first missing OpenFile<i> and keeps the entries read before it.
  r.openDocuments.clear();
  int open = s.ReadNumber("OpenFiles", 0);
  for (int i = 1; i <= open; ++i) {
    std::string text;
    if (!s.ReadString(Format("OpenFile%d", i), text)) break;
    r.openDocuments.push_back(ParseOpenFile(text));
  }
  r.ProjectPath = ReadText(s, "ProjectPath");
  r.SourcesDir = ReadText(s, "SourcesDir");
  r.Defines = ReadText(s, "Defines");
  r.Includes = ReadText(s, "Includes");
  r.Libraries = ReadText(s, "Libraries");
  ReadIfSet(s, "LinkerArgs", r.LinkerArgs);
  r.make = MakeSettings{ReadText(s, "MakeName"), ReadText(s, "MakeArgs"), ReadText(s, "MakeDir")};
  r.Exe = ReadText(s, "Exe");
  r.debug = {ReadText(s, "DebuggerArguments"), ReadText(s, "DbgExeName"), ReadText(s, "DbgDir")};
  // CompilerFlags and ProjectFlags fall back to 8 when absent, while FortranFlags and EiffelFlags
  // keep the record's current values.
  r.CompilerFlags = s.ReadNumber("CompilerFlags", 8);
  r.ProjectFlags = s.ReadNumber("ProjectFlags", 8);
  r.FortranFlags = s.ReadNumber("FortranFlags", r.FortranFlags);
  r.EiffelFlags = s.ReadNumber("EiffelFlags", r.EiffelFlags);
  ReadIfSet(s, "EiffelRootClass", r.EiffelRootClass);
  ReadIfSet(s, "EiffelRootProcedure", r.EiffelRootProcedure);
  // Stored values above 65535 wrap on the cast to std::uint16_t.
  r.ExeMajorVersion = static_cast<std::uint16_t>(s.ReadNumber("ExeMajorVersion", 1));
  r.ExeMinorVersion = static_cast<std::uint16_t>(s.ReadNumber("ExeMinorVersion", 0));
  r.breakpoints.clear();
  int breakpoints = s.ReadNumber("NumberOfBreakpoints", 0);
  for (int i = 1; i <= breakpoints; ++i) {
    std::string text;
    if (!s.ReadString(Format("BreakPoint%d", i), text)) break;
    r.breakpoints.push_back(text);
  }
  r.ErrorFile = ReadText(s, "ErrorFile");
  r.fileProcessors.clear();
  // A malformed FileProcessor<i> is reported and ends the loop; processors read before it are
  // kept, and so is every other value already read.
  int processors = s.ReadNumber("NrOfFileProcessors", 0);
  for (int i = 1; i <= processors; ++i) {
    FileProcessor p;
    if (!ParseFileProcessor(ReadText(s, Format("FileProcessor%d", i)), p)) {
      ErrorBox(projects.host, "Incorrect format in key 'FileProcessor' stored in registry");
      break;
    }
    r.fileProcessors.push_back(p);
  }
  // The language passed depends only on the kEiffelProject bit of the ProjectFlags just read.
  if (projects.seams.setLanguage) projects.seams.setLanguage(r.ProjectFlags & kEiffelProject ? 6 : 0);
  return 1;
}

int SaveProjectSettings(Projects& projects) {
  ProjectRecord& r = projects.current;
  // Without a current project, or with an empty project list, nothing is written and 1 is
  // returned.
  if (!r.IsCurrent() || projects.list.empty()) return 1;
  // The open documents and the active one are taken from the editor first, so the record and the
  // key both hold the present layout.
  if (projects.seams.openDocuments) r.openDocuments = projects.seams.openDocuments();
  if (projects.seams.activeDocument) r.CurrentFile = projects.seams.activeDocument();
  OpenProjectKey key(projects);
  if (!key.open) return 0;
  Writes w{key.store};
  w.Text("Frame", Format("%d %d %d %d", r.frame.left, r.frame.top, r.frame.right, r.frame.bottom))
      .Text("StatusBar", Format("%d,%d,%d,%d", r.statusBar.left, r.statusBar.top,
                                r.statusBar.right, r.statusBar.bottom))
      .TextById(kNameValue, r.name)
      .Text("CurrentFile", r.CurrentFile)
      .Number("OpenFiles", static_cast<int>(r.openDocuments.size()));
  int n = 0;
  for (const auto& d : r.openDocuments)
    w.Text(Format("OpenFile%d", ++n), Format("\"%s\" %d %d %d %d %d", d.name.c_str(), d.firstLine,
                                              d.left, d.top, d.right, d.bottom));
  w.Text("ProjectPath", r.ProjectPath)
      .Text("SourcesDir", r.SourcesDir)
      .Text("Defines", r.Defines)
      .Text("Includes", r.Includes)
      .Text("Libraries", r.Libraries)
      .Text("LinkerArgs", r.LinkerArgs);
  // The make, Exe and debugger values are written only when make settings exist. An empty debugger
  // start directory is saved as MakeDir.
  if (r.make) {
    w.Text("MakeName", r.make->MakeName)
        .Text("MakeArgs", r.make->MakeArgs)
        .Text("MakeDir", r.make->MakeDir)
        .Text("Exe", r.Exe)
        .Text("DebuggerArguments", r.debug.arguments)
        .Text("DbgExeName", r.debug.exeName)
        .Text("DbgDir", r.debug.startDir.empty() ? r.make->MakeDir : r.debug.startDir);
  }
  w.Number("CompilerFlags", r.CompilerFlags)
      .Number("ProjectFlags", r.ProjectFlags)
      .Number("FortranFlags", r.FortranFlags)
      .Number("EiffelFlags", r.EiffelFlags)
      .Number("NumberOfBreakpoints", static_cast<int>(r.breakpoints.size()));
  n = 0;
  for (const auto& b : r.breakpoints) w.Text(Format("BreakPoint%d", ++n), b);
  w.Text("ErrorFile", r.ErrorFile)
      .Number("NrOfFileProcessors", static_cast<int>(r.fileProcessors.size()));
  n = 0;
  // ParseFileProcessor splits at the first and last '#', so only the command reads back intact
  // when it holds '#'.
  for (const auto& p : r.fileProcessors)
    w.Text(Format("FileProcessor%d", ++n),
           Format("%s#%s#%s", p.input.c_str(), p.command.c_str(), p.output.c_str()));
  return w.ok ? 1 : 0;
}

int LoadProjectFiles(Projects& projects) {
  ProjectRecord& r = projects.current;
  OpenProjectKey key(projects);
  if (!key.open) return 0;
  SettingsStore& s = key.store;
  // Both are cleared first, so a count of 0 or a failed read leaves them empty or partial, never
  // mixed with earlier contents.
  r.files.Clear();
  r.dependencies.clear();
  CountedEntries counted(projects, s);
  const std::string filesCount = Text(kPrjFiles), usersCount = Text(kUserCount);
  // Out-of-range counts are clamped by CountedEntries, and a missing entry ends only its own loop.
  int count = counted.Count(filesCount);
  for (int i = 1; i <= count; ++i) {
    std::string file;
    if (!counted.Read(filesCount, Format("File%d", i), file)) break;
    r.files.Append(file);
    // The dependencies belong to the file stored under the same number.
    DependencyEntry entry{file, {}};
    std::string depsCount = Format("File%dDependencies", i);
    int deps = counted.Count(depsCount);
    for (int k = 1; k <= deps; ++k) {
      std::string dep;
      if (!counted.Read(depsCount, Format("File%dDependencies%d", i, k), dep)) break;
      entry.dependsOn.Append(dep);
    }
    // A file without dependencies gets no DependencyEntry, just as SaveProjectFiles writes no
    // dependency count for it.
    if (!entry.dependsOn.empty()) r.dependencies.push_back(std::move(entry));
  }
  CmsPreferences& c = r.cms;
  c.users.Clear();
  int users = counted.Count(usersCount);
  for (int i = 1; i <= users; ++i) {
    std::string user;
    if (!counted.Read(usersCount, Format("User%d", i), user)) break;
    c.users.Append(user);
  }
  s.ReadStringById(kCmsDirectory, r.cmsDirectory);
  // CMS options default to their current values, while the three flags below default to 0, unlike
  // in LoadProjectSettings.
  c.putOptions = s.ReadNumberById(kPutOptions, c.putOptions);
  c.getOptions = s.ReadNumberById(kGetOptions, c.getOptions);
  c.fileOptions = s.ReadNumberById(kFileOptions, c.fileOptions);
  c.lockOptions = s.ReadNumberById(kLockOptions, c.lockOptions);
  c.usersOptions = s.ReadNumberById(kUsersOptions, c.usersOptions);
  r.ProjectFlags = s.ReadNumber("ProjectFlags", 0);
  r.EiffelFlags = s.ReadNumber("EiffelFlags", 0);
  r.FortranFlags = s.ReadNumber("FortranFlags", 0);
  ReadIfSet(s, "EiffelRootClass", r.EiffelRootClass);
  ReadIfSet(s, "EiffelRootProcedure", r.EiffelRootProcedure);
  ReadIfSet(s, "UserName", c.userName);
  // Releases are read from the same open key, before it closes.
  if (projects.seams.loadReleases) projects.seams.loadReleases(s);
  return 1;
}

int SaveProjectFiles(Projects& projects, int parts) {
  ProjectRecord& r = projects.current;
  // Returns 1 without writing when settings are not saved at exit or no project is current.
  if (!projects.saveSettingsAtExit || !r.IsCurrent()) return 1;
  OpenProjectKey key(projects);
  if (!key.open) return 0;
  Writes w{key.store};
  // parts selects the kSaveFiles and kSaveReleases groups, and either may be saved alone.
  if (parts & kSaveFiles) {
    w.NumberById(kPrjFiles, r.files.size());
    int n = 0;
    for (const auto& file : r.files) {
      w.Text(Format("File%d", ++n), file);
      const DependencyEntry* deps = FindDependencies(r, file);
      // Only files with dependencies get File<n>Dependencies; the loader reads a missing count as
      // 0.
      if (!deps || deps->dependsOn.empty()) continue;
      w.Number(Format("File%dDependencies", n), deps->dependsOn.size());
      int k = 0;
      for (const auto& dep : deps->dependsOn) w.Text(Format("File%dDependencies%d", n, ++k), dep);
    }
    const CmsPreferences& c = r.cms;
    w.NumberById(kUserCount, c.users.size());
    n = 0;
    for (const auto& user : c.users) w.Text(Format("User%d", ++n), user);
    w.TextById(kCmsDirectory, r.cmsDirectory)
        .NumberById(kPutOptions, c.putOptions)
        .NumberById(kGetOptions, c.getOptions)
        .NumberById(kFileOptions, c.fileOptions)
        .NumberById(kLockOptions, c.lockOptions)
        .NumberById(kUsersOptions, c.usersOptions)
        .Number("ProjectFlags", r.ProjectFlags);
    // Eiffel and Fortran values are written only for projects with the matching flag. Empty root
    // names are skipped, and on load ReadIfSet keeps the record's value for them.
    if (r.ProjectFlags & kEiffelProject) {
      w.Number("EiffelFlags", r.EiffelFlags);
      if (!r.EiffelRootClass.empty()) w.Text("EiffelRootClass", r.EiffelRootClass);
      if (!r.EiffelRootProcedure.empty()) w.Text("EiffelRootProcedure", r.EiffelRootProcedure);
    }
    if (r.ProjectFlags & kFortranProject) w.Number("FortranFlags", r.FortranFlags);
  }
  // Releases are saved into the same key, and only if every earlier write succeeded.
  if (w.ok && (parts & kSaveReleases) && projects.seams.saveReleases)
    w.ok = projects.seams.saveReleases(key.store);
  return w.ok ? 1 : 0;
}

int SaveCmsUserName(Projects& projects) {
  ProjectRecord& r = projects.current;
  // An empty user name is not written, and 1 is returned.
  if (!r.IsCurrent() || r.cms.userName.empty()) return 1;
  OpenProjectKey key(projects);
  return key.open && key.store.WriteString("UserName", r.cms.userName);
}

void RebuildProjectList(Projects& projects) {
  // The list is cleared first, so a store that cannot be opened leaves it empty.
  projects.list.Clear();
  SettingsStore store(projects.registry, projects.host);
  if (!store.Open()) return;
  for (const auto& name : store.SubkeyNames())
    if (name.size() <= kProjectKeyNameLength) projects.list.Add(name);
  store.Close();
}

SettingsHooks ProjectSettingsHooks(Projects& projects) {
  SettingsHooks hooks;
  hooks.loadProjectValues = [&projects](SettingsStore& s) {
    // The command-line project wins over CurrentProject, which wins over CMSProjectPath.
    std::string name = projects.commandLineProject;
    if (name.empty()) s.ReadString("CurrentProject", name);
    if (name.empty()) s.ReadString("CMSProjectPath", name);
    projects.currentName = name;
  };
  hooks.saveProjectValues = [&projects](SettingsStore& s) {
    Writes w{s};
    // The count, then Project1 to Project<n>, then the name of the current project.
    w.Number("Projects", projects.list.size());
    int n = 0;
    for (const auto& name : projects.list) w.Text(Format("Project%d", ++n), name);
    w.Text("CurrentProject", projects.current.name);
    return w.ok ? 1 : 0;
  };
  hooks.projectOpen = [&projects] { return projects.current.IsCurrent(); };
  hooks.loadProject = [&projects] {
    // The list is rebuilt from the store first. A remembered name whose key is gone is cleared and
    // gives 0, and no remembered name gives 1 without opening anything.
    RebuildProjectList(projects);
    std::string name = projects.currentName;
    if (name.empty()) return 1;
    if (!projects.list.Contains(name)) {
      projects.currentName.clear();
      return 0;
    }
    return OpenProject(projects, name);
  };
  hooks.saveProject = [&projects] {
    if (!projects.current.IsCurrent()) return 1;
    // && stops at the first failing save, so the later parts are not written once one fails.
    return SaveProjectSettings(projects) && SaveProjectFiles(projects, kSaveFiles | kSaveReleases) &&
                   SaveCmsUserName(projects)
               ? 1
               : 0;
  };
  return hooks;
}

}  // namespace mirel
