#pragma once
// The build commands: Make (F9, which also stops a running build), compiling the active
// document, rebuilding all, the up-to-date test before debugging and the browse information.
#include <functional>
#include <string>

#include "editor/document_list.h"
#include "editor/editor_context.h"
#include "project/build_thread.h"
#include "project/diagnostics_marks.h"
#include "project/projects.h"

namespace mirel {

// The Make command, whose menu text changes while a build runs.
inline constexpr int kMakeCommand = 1156;
inline constexpr const char* kMakeMenuText = "Make\tF9";
inline constexpr const char* kStopBuildMenuText = "Stop build";

struct BuildContext {
  BuildContext(Projects& p, EditorContext& e, DocumentList& d)
      : projects(p), editor(e), documents(d), marks(d) {}

  Projects& projects;
  EditorContext& editor;
  DocumentList& documents;
  BuildThread thread;
  DiagnosticMarks marks;
  MakeRunner runner = RunMake;

  // What the build asks of the application; each may be empty.
  std::function<Document*()> activeDocument;
  std::function<void(const std::string& text)> setMakeMenuText;
  std::function<bool()> resourceEditorMayClose;
  std::function<void()> saveSettings;      // the save-settings switch is on
  std::function<void(bool eiffel)> setEiffelMode;
  // Runs pending UI work once while the up-to-date test waits for a build it started.
  std::function<void()> processMessages;

  // make through the platform's process runner; a stop request ends its process group.
  static MakeRun RunMake(const std::string& commandLine, const std::string& dir,
                         const std::string& errorFile, const std::atomic<bool>& stop);
};

// Make (command 1156). While a build runs it records the stop request instead.
void Build(BuildContext& context);
// Deletes the active document's object file and builds, making a project first when needed.
int CompileCurrentFile(BuildContext& context);
// Deletes the project's object files (an Eiffel project is cleaned), then issues Make.
int RebuildAll(BuildContext& context);
// The objects of the project's list, filled from its files when empty, deleted. 1, or 0 after
// reporting why there is nothing to delete.
int DeleteObjectFiles(BuildContext& context);
// Before the debugger runs the project's program: 1 when it may go on.
int IsTargetUpToDate(BuildContext& context);
// Runs the browse-information generator on the active document into outputFile.
int RunBrowseInfo(BuildContext& context, const std::string& outputFile);
// The build of the current project as a job: make (or the Eiffel compiler) and its directories.
BuildJob CurrentBuildJob(BuildContext& context);
// What the UI thread does when the build thread ends; also the end of a build run in place.
void FinishBuild(BuildContext& context, const BuildOutcome& outcome);
// Reads the diagnostics file of the last build into the output window.
void ShowBuildResults(BuildContext& context);

}  // namespace mirel
