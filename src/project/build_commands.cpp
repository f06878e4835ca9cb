/*
 * Runs the project build commands over one BuildContext. Build checks the project state, settles
 * modified documents and fills in Eiffel or make defaults. StartBuild then hands the job from
 * CurrentBuildJob to the build thread, whose completion callback runs FinishBuild. FinishBuild
 * returns p.generation to Idle and shows the results. p.generation is the shared state: while it
 * is Building, a second Make becomes a stop request. CompileCurrentFile, RebuildAll and
 * IsTargetUpToDate reach the same path after deleting object files or creating a default project.
 */
#include "project/build_commands.h"

#include <cerrno>
#include <filesystem>

#include "editor/document_save.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "platform/process.h"
#include "project/build_eiffel.h"
#include "project/build_results.h"
#include "project/build_settle.h"
#include "project/diagnostics_goto.h"
#include "project/makefile.h"
#include "project/makefile_names.h"
#include "project/project_create.h"
#include "project/project_defaults.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "project/run_hidden.h"
#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/settings.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

std::string BaseOf(const std::string& path) {
  // Only '/' separates components: "a/b/c.c" gives "c.c", and a name without a slash comes back
  // whole.
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A project whose every file has the one-letter extension "e" is built by the Eiffel compiler.
bool AllEiffelFiles(const ProjectRecord& r) {
  // A project with no files is never treated as Eiffel, so it keeps using make.
  if (r.files.empty()) return false;
  for (const auto& f : r.files) {
    std::string ext = RuleExtension(f);
    // Both cases of the letter count, and one file with any other extension makes the whole
    // project a make project.
    if (ext != "e" && ext != "E") return false;
  }
  return true;
}

void UpdateEiffelFlag(BuildContext& c) {
  ProjectRecord& r = c.projects.current;
  bool eiffel = AllEiffelFiles(r);
  // The flag is recomputed from the file list on every build, so adding one non-Eiffel file clears
  // it. The mode callback, when set, is told the same result.
  r.ProjectFlags = eiffel ? (r.ProjectFlags | kEiffelProject) : (r.ProjectFlags & ~kEiffelProject);
  if (c.setEiffelMode) c.setEiffelMode(eiffel);
}

bool IsEiffel(const ProjectRecord& r) { return (r.ProjectFlags & kEiffelProject) != 0; }

// The root class is asked for once; the make directory of an Eiffel project is its sources.
bool EiffelDefaults(BuildContext& c) {
  Projects& p = c.projects;
  ProjectRecord& r = p.current;
  if (r.SourcesDir.empty()) r.SourcesDir = p.currentDir;
  if (r.EiffelRootClass.empty()) {
    auto root = p.host.AskText("Small eiffel compiler", "Root class?", "");
    // A cancelled or empty answer stops the build before anything is saved, so the question comes
    // back on the next build.
    if (!root || root->empty()) return false;
    r.EiffelRootClass = *root;
    // Flags get their defaults only together with a new root class. Flags a user set earlier are
    // kept while the root class exists.
    r.EiffelFlags = kDefaultEiffelFlags;
    if (!r.make) r.make = MakeSettings{};
    // The compiler runs in the sources, so the make settings are created if needed and their
    // directory points there.
    r.make->MakeDir = r.SourcesDir;
    // Saving here is what keeps the root class from being asked for again.
    SaveProjectSettings(p);
    SaveProjectFiles(p, kSaveFiles);
  }
  // The default procedure is filled in on every call but not saved here.
  if (r.EiffelRootProcedure.empty()) r.EiffelRootProcedure = "make";
  return true;
}

bool MakefileExists(const std::string& makeDir) {
  std::error_code ec;
  // Either spelling counts. A filesystem error leaves the result false, which leads to an offer to
  // generate the makefile.
  return fs::exists(makeDir + "/makefile", ec) || fs::exists(makeDir + "/Makefile", ec);
}

void SetMenuText(BuildContext& c, const std::string& text) {
  if (c.setMakeMenuText) c.setMakeMenuText(text);
}

bool StartBuild(BuildContext& c) {
  Projects& p = c.projects;
  // A new start is refused while a makefile is being written, a build is marked, or the thread
  // still runs, even after the state has gone back to Idle.
  if (p.generation != GenerationState::Idle || c.thread.Running()) {
    ErrorBox(p.host, 4565);
    return false;
  }
  BuildJob job = CurrentBuildJob(c);
  // -1 stands for no result until FinishBuild stores the outcome; IsTargetUpToDate accepts only 0.
  p.current.buildResult = -1;
  SetMenuText(c, kStopBuildMenuText);
  p.generation = GenerationState::Building;
  // The completion callback holds the context by reference, so the BuildContext must outlive the
  // thread's run.
  c.thread.Start(p.host, std::move(job), c.runner,
                 [&c](BuildOutcome outcome) { FinishBuild(c, outcome); });
  return true;
}

// A project file names the document when their full paths or their base names are equal,
// ignoring case.
bool InProject(const ProjectRecord& r, const std::string& path) {
  for (const auto& f : r.files) {
    // A project file without a slash is taken relative to SourcesDir. Base names also match, so
    // project file "lib/x.c" matches a document "/tmp/X.C".
    std::string full = f.find('/') == std::string::npos ? r.SourcesDir + "/" + f : f;
    if (EqualNoCase(full, path) || EqualNoCase(BaseOf(f), BaseOf(path))) return true;
  }
  return false;
}

bool GenerateOrSay(Projects& p) {
  if (GenerateMakefile(p)) {
    // The project files are saved only after the makefile was written.
    SaveProjectFiles(p, kSaveFiles);
    return true;
  }
  ErrorBox(p.host, "Error generating the make file");
  return false;
}

// Button ids that RunForm returns for the two offers.
constexpr int kAddFile = 10, kNewProject = 11;

// "Compile file": the active document is not in the project. False when the user cancels or
// the new makefile cannot be made.
bool OfferToAdd(BuildContext& c, Document& doc) {
  Projects& p = c.projects;
  Form form;
  form.title = "Compile file";
  form.Add({.id = kAddFile, .kind = FormControl::Button, .text = "Add"});
  form.Add({.kind = FormControl::Label, .text = "Add this file to the current project"});
  form.Add({.id = kNewProject, .kind = FormControl::Button, .text = "New project"});
  form.Add({.kind = FormControl::Label, .text = "Create a new project with this file"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  form.Add({.kind = FormControl::Label, .text = "Cancel the whole operation"});
  // Cancel, a closed form or any other id ends the command with false.
  switch (p.host.RunForm(form)) {
    case kAddFile:
      // The document is added by its full name, and the makefile is regenerated to include it.
      p.current.files.Add(doc.name);
      return GenerateOrSay(p);
    case kNewProject: {
      // The name is copied before the current project is saved and closed, and the default project
      // is created from the copy.
      std::string name = doc.name;
      SaveAndCloseProject(p);
      return CreateDefaultProject(p, name) && GenerateOrSay(p);
    }
    default:
      return false;
  }
}

}  // namespace

MakeRun BuildContext::RunMake(const std::string& commandLine, const std::string& dir,
                              const std::string& errorFile, const std::atomic<bool>& stop) {
  // Standard error goes to the error file, and the stop flag is handed to the runner.
  RunResult r = RunHidden(commandLine, {.workingDir = dir, .stderrFile = errorFile, .stop = &stop});
  // When the process did not exit normally, for example because it never started or was stopped,
  // the exit code reads -1.
  return {r.started, r.stopped, r.exited ? r.exitCode : -1};
}

BuildJob CurrentBuildJob(BuildContext& c) {
  ProjectRecord& r = c.projects.current;
  std::string makeDir = r.make ? r.make->MakeDir : "";
  if (r.ErrorFile.empty())
    r.ErrorFile = (makeDir.empty() ? std::string(".") : makeDir) + "/" + BaseOf(r.name) + ".err";
  if (IsEiffel(r))
    return {EiffelCompilerCommandLine(r.EiffelFlags, makeDir, r.Exe, r.EiffelRootClass),
            r.SourcesDir, r.ErrorFile, "\nThe Eiffel compiler \"compile\" must be on PATH."};
  // The make program comes from the settings, else "make", and runs in the make directory.
  std::string make = r.make && !r.make->MakeName.empty() ? r.make->MakeName : "make";
  return {make, makeDir, r.ErrorFile};
}

void Build(BuildContext& c) {
  Projects& p = c.projects;
  Host& host = p.host;
  ProjectRecord& r = p.current;
  // Without a current project, Make only offers to compile an active C source document.
  if (!r.IsCurrent()) {
    Document* doc = c.activeDocument ? c.activeDocument() : nullptr;
    if (doc && doc->Has(kDocCSource) && AskYesNo(host, 428)) CompileCurrentFile(c);
    return;
  }
  if (p.generation == GenerationState::WritingMakefile) {
    ErrorBox(host, 429);
    return;
  }
  // A second Make while building only asks the thread to stop; FinishBuild later restores the menu
  // and state.
  if (p.generation == GenerationState::Building) {
    c.thread.RequestStop();
    StatusText(host, "Stopping make");
    return;
  }
  // If settling the modified documents fails or is cancelled, nothing is built.
  if (!SettleModifiedDocuments(c.editor, c.documents, c.resourceEditorMayClose)) return;
  UpdateEiffelFlag(c);
  if (IsEiffel(r)) {
    if (!EiffelDefaults(c)) return;
  } else {
    // The next line reads r.make, which is set either already or by EnsureProjectDefaults
    // succeeding.
    if (!r.make && !EnsureProjectDefaults(p, r)) return;
    // An empty make directory skips the makefile check. Otherwise a missing makefile is offered
    // for generation, and declining stops the build.
    if (!r.make->MakeDir.empty() && !MakefileExists(r.make->MakeDir)) {
      if (!AskYesNo(host, 430) || !GenerateMakefile(p)) return;
      SaveProjectFiles(p, kSaveFiles);
    }
  }
  if (c.saveSettings) c.saveSettings();
  StartBuild(c);
}

void FinishBuild(BuildContext& c, const BuildOutcome& outcome) {
  Projects& p = c.projects;
  ProjectRecord& r = p.current;
  r.buildTime = outcome.timeMs;
  r.buildResult = outcome.result;
  // The outcome's error file replaces the record's, so ShowBuildResults reads the file the build
  // actually wrote.
  r.ErrorFile = outcome.errorFile;
  SetMenuText(c, IsEiffel(r) ? Format("compile %s", r.EiffelRootClass.c_str())
                             : std::string(kMakeMenuText));
  // Idle is set before the results are shown; IsTargetUpToDate's wait loop ends on this change.
  p.generation = GenerationState::Idle;
  // Results appear only when the build ran, and the stop notice follows them.
  if (outcome.ran) ShowBuildResults(c);
  if (outcome.stopped) p.host.OutputAppend("Make was stopped at your request");
}

void ShowBuildResults(BuildContext& c) {
  Projects& p = c.projects;
  ProjectRecord& r = p.current;
  bool eiffel = IsEiffel(r);
  std::string makeDir = r.make ? r.make->MakeDir : "";
  // Called only to fill in the default error file; the returned job is discarded.
  if (r.ErrorFile.empty()) CurrentBuildJob(c);
  // Diagnostic paths are resolved against the sources for Eiffel and against the make directory
  // otherwise.
  BuildResultsContext results{p.host, c.marks, p.compilerRoot, eiffel ? r.SourcesDir : makeDir,
                              eiffel};
  // The jump keeps the base directory and mode by value and the context by reference.
  results.gotoDiagnostic = [&c, dir = results.baseDir, eiffel] {
    DiagnosticJump jump{c.editor, c.documents, c.marks, dir, eiffel};
    GotoDiagnostic(jump);
  };
  results.replaceLibsLine = [&p] { return ReplaceLibsLine(p); };
  LastBuild last{r.ErrorFile, makeDir, r.Exe, r.buildTime, r.buildResult};
  // Libraries is passed by reference, so libraries added from the form land in the project record.
  ShowBuildResults(results, last, r.Libraries);
}

int CompileCurrentFile(BuildContext& c) {
  Projects& p = c.projects;
  Document* doc = c.activeDocument ? c.activeDocument() : nullptr;
  if (!doc) return 0;
  // Without a project, the document is saved if the flag asks for it, becomes a new default
  // project with a generated makefile, and is built.
  if (!p.current.IsCurrent()) {
    if (c.editor.Flag(kSaveBeforeBuild) && doc->Has(kDocModified) && !SaveDocument(c.editor, *doc))
      return 0;
    if (!CreateDefaultProject(p, doc->name) || !GenerateOrSay(p)) return 0;
    return StartBuild(c) ? 1 : 0;
  }
  // A document outside the project must be added or made into a new project first; cancelling ends
  // with 0.
  if (!InProject(p.current, doc->name) && !OfferToAdd(c, *doc)) return 0;
  ProjectRecord& r = p.current;
  if (!r.make && !EnsureProjectDefaults(p, r)) return 0;
  std::string base = BaseOf(doc->name);
  // The object name is the base name up to its last dot: "src/main.c" gives "main.obj" in the make
  // directory. A name without a dot is reported instead.
  size_t dot = base.rfind('.');
  if (dot == std::string::npos) {
    ErrorBox(p.host, Format("Error in object file name %s", base.c_str()));
    return 0;
  }
  // make then compiles this file again and links.
  std::error_code ec;
  // Removing the object makes make rebuild it. A missing file or a removal error is ignored
  // through ec.
  fs::remove(r.make->MakeDir + "/" + base.substr(0, dot) + ".obj", ec);
  return StartBuild(c) ? 1 : 0;
}

int RebuildAll(BuildContext& c) {
  Projects& p = c.projects;
  Host& host = p.host;
  ProjectRecord& r = p.current;
  if (!r.IsCurrent()) {
    ErrorBox(host, 3946);
    return 0;
  }
  if (IsEiffel(r)) {
    if (r.EiffelRootClass.empty()) return 0;
    // An Eiffel project is cleaned by running "clean <root>.bat" in the project path, and its
    // result is not checked. A project without a root class does nothing.
    RunHidden(host, Format("clean %s.bat", r.EiffelRootClass.c_str()),
              {.workingDir = r.ProjectPath});
  } else if (!DeleteObjectFiles(c)) {
    return 0;
  }
  // Build is queued through the host rather than called here. The context is captured by
  // reference, so it must still exist when the queued call runs.
  host.Post([&c] { Build(c); });
  return 1;
}

int DeleteObjectFiles(BuildContext& c) {
  Projects& p = c.projects;
  Host& host = p.host;
  ProjectRecord& r = p.current;
  if (!r.IsCurrent()) {
    ErrorBox(host, 3946);
    return 0;
  }
  if (!r.make) {
    ErrorBox(host, "Make parameters not defined");
    return 0;
  }
  if (r.files.empty() && r.objects.empty()) {
    ErrorBox(host, "No object files defined in this project");
    return 0;
  }
  const std::string& makeDir = r.make->MakeDir;
  // The list is filled from the files only when empty and then stays in the record. Files already
  // ending ".obj" are skipped, and others become "<makeDir>/<base without extension>.obj", so
  // "util" gives "util.obj".
  if (r.objects.empty())
    for (const auto& f : r.files) {
      std::string base = BaseOf(f);
      size_t dot = base.rfind('.');
      if (dot != std::string::npos && EqualNoCase(base.substr(dot), ".obj")) continue;
      r.objects.Add(makeDir + "/" + base.substr(0, dot) + ".obj");
    }
  int deleted = 0;
  bool refusalShown = false;
  for (const auto& name : r.objects) {
    // Bare names are relative to the make directory. Names without ".obj" anywhere are skipped, so
    // sources are never removed.
    std::string path = name.find('/') == std::string::npos ? makeDir + "/" + name : name;
    if (path.find(".obj") == std::string::npos) continue;
    if (std::remove(path.c_str()) == 0) {
      ++deleted;
    } else if ((errno == EACCES || errno == EPERM) && !refusalShown) {
      ErrorBox(host, Format("Impossible to delete %s", path.c_str()));
      refusalShown = true;
    }
  }
  if (deleted > 0) StatusText(host, Format("%d object files deleted", deleted));
  // The result is 1 even when nothing was deleted.
  return 1;
}

int IsTargetUpToDate(BuildContext& c) {
  Projects& p = c.projects;
  ProjectRecord& r = p.current;
  // The test is skipped, letting debugging go on, when there is no project, no make settings, the
  // option is off or the project is Eiffel.
  if (!r.IsCurrent() || !r.make || !c.editor.Flag(kTestTargetBeforeDebugging) || IsEiffel(r))
    return 1;
  std::string make = QuoteCommandArgument(p.compilerRoot + "/bin/make") + " -q";
  // "make -q" runs in the make directory. Any result other than 199 lets debugging go on.
  if (RunHidden(p.host, make, {.workingDir = r.make->MakeDir}) != 199) return 1;
  const std::string& exe = r.debug.exeName.empty() ? r.Exe : r.debug.exeName;
  // Declining the rebuild still returns 1, so the debugger runs the old program.
  if (!AskYesNo(p.host, Format("%s is not up-to-date.\nRebuild?", exe.c_str()))) return 1;
  Build(c);
  // If Build did not start a build because it was refused or cancelled, the debugger is told to
  // stop.
  if (p.generation != GenerationState::Building) return 0;
  while (p.generation != GenerationState::Idle) {
    // Without a message pump the function gives up with 0 instead of waiting.
    if (!c.processMessages) return 0;
    c.processMessages();
  }
  // Only a build that ended with result 0 lets the debugger go on.
  return r.buildResult == 0 ? 1 : 0;
}

int RunBrowseInfo(BuildContext& c, const std::string& outputFile) {
  Projects& p = c.projects;
  Document* doc = c.activeDocument ? c.activeDocument() : nullptr;
  if (!doc) return 0;
  // The include and define switches: the compiler switches without the option bits.
  ProjectRecord switches;
  switches.Includes = p.current.Includes;
  switches.Defines = p.current.Defines;
  // Every argument is quoted separately, and the generator's output file goes through the -Fo
  // switch.
  std::string line = QuoteCommandArgument(p.compilerRoot + "/bin/indexgen") + " " +
                     QuoteCommandArgument("-Fo" + outputFile) + " " +
                     CompilerSwitches(switches, QuoteCommandArgument) + " " + QuoteCommandArgument(doc->name);
  // Any nonzero result is reported only in the status bar.
  if (RunHidden(p.host, line) != 0) {
    StatusText(p.host, "Errors during compilation");
    return 0;
  }
  return 1;
}

}  // namespace mirel
