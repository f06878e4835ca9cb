#pragma once
// The debugger in the IDE: a debug run of the project's program (or of any executable) on the
// emulator, the Debug menu's commands, the marks of the current line and of breakpoints in the
// editor, the remembered breakpoints of the project, the program's output in the output window
// and the event log in a window of its own.
//
// The program's standard input is /dev/null: a console window of its own is not built, and its
// output lines go to the output window.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "debugger/debug/codeview_symbols.h"
#include "debugger/debug/debug_engine.h"
#include "editor/editor.h"
#include "ide/application.h"
#include "project/build_commands.h"
#include "project/projects.h"

namespace mirel {

// What the front end does for the debugger beyond the host.
struct DebugFrontEnd {
  // Shows the event log's lines in its window (made when first shown).
  std::function<void(const std::vector<std::string>& lines)> showEventLog;
};

// A breakpoint remembered between runs: "file@line" in the project's settings.
using RememberedBreakpoint = std::pair<std::string, int>;

class DebugSession {
 public:
  DebugSession(Application& app, Editor& editor, Projects& projects, BuildContext& build);
  ~DebugSession();

  DebugFrontEnd frontEnd;

  // Null when no program is being debugged.
  DebugEngine* Engine() { return engine_.get(); }
  std::vector<RememberedBreakpoint> Remembered() const;
  // The current line of the stopped program ("" and 0 when none).
  const std::string& CurrentFile() const { return currentFile_; }
  int CurrentLine() const { return currentLine_; }

 private:
  void Connect();
  void StartProject();
  bool Start(const std::string& exe, const std::string& arguments, const std::string& directory,
             std::optional<uint32_t> attachProcessId = std::nullopt);
  void End();
  void Restart();
  void OnNotice(int notice);
  void ShowPosition(const SourcePosition& position);
  void ClearCurrentLine();
  void ToggleBreakpointAtCaret();
  // The dialogs of breakpoint_dialogs.cpp.
  void EditBreakpoints();
  void EditDataBreakpoints();
  std::vector<std::string> EstablishedTexts();
  void RunToCaret();
  void MarkLine(const std::string& file, int line, std::uint8_t flag, bool set);
  void Remember(const std::string& file, int line, bool set);
  void SetRemembered(const std::vector<RememberedBreakpoint>& list);
  void ShowOutput(std::string_view text);
  void RefreshEventLog();
  bool Running() const;

  Application& app_;
  Editor& editor_;
  Projects& projects_;
  BuildContext& build_;
  std::unique_ptr<DebugTarget> target_;
  std::unique_ptr<Host> threadHost_;  // the reader's messages, from the debugger thread
  std::unique_ptr<CodeViewSymbols> symbols_;
  std::unique_ptr<DebugEngine> engine_;
  std::vector<RememberedBreakpoint> global_;  // without a project
  std::string currentFile_;
  int currentLine_ = 0;
  std::string partialOutput_;
  int input_ = -1;  // /dev/null for the program
  std::string exe_, arguments_, directory_;
};

}  // namespace mirel
