/*
 * Connects the IDE to a debug engine that runs programs on an emulator target. Connect installs
 * the application hooks and the command handlers. Start builds the target, the symbols and the
 * engine, and gives the engine callbacks that post their work to the host, so the editor is
 * changed only in posted calls. End tears these down in reverse order. Breakpoints are remembered
 * as "file@line" strings in the current project, or in global_ without one, and MarkLine sets
 * their flags on the lines of open documents. currentFile_ and currentLine_ track the line where
 * execution stopped.
 */
#include "ide/debug_session.h"

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>

#include "editor/line_jump.h"
#include "editor/view.h"
#include "emu/emulator_debug_target.h"
#include "platform/form.h"
#include "ide/posting_host.h"
#include "shell/catalogue.h"
#include "shell/menus.h"
#include "shell/messages.h"

namespace mirel {
namespace {

constexpr const char* kExceptionTitle = "Mirel debugger: Exception.";

// Identical strings match at once; otherwise both paths are made canonical, and any error there
// makes the files count as different.
bool SameFile(const std::string& a, const std::string& b) {
  if (a == b) return true;
  std::error_code ec1, ec2;
  auto ca = std::filesystem::weakly_canonical(a, ec1), cb = std::filesystem::weakly_canonical(b, ec2);
  return !ec1 && !ec2 && ca == cb;
}

// The exception dialog: what the system says of the exception, and a button to go on.
Form ExceptionForm(const EXCEPTION_RECORD& r, const CONTEXT& c) {
  Form form;
  form.title = kExceptionTitle;
  // The ids start at 100 and alternate between a label and its disabled edit field.
  int id = 100;
  auto field = [&](const char* label, const std::string& value) {
    form.Add({.id = id++, .kind = FormControl::Label, .text = label});
    form.Add({.id = id++, .kind = FormControl::Edit, .value = value, .enabled = false});
  };
  std::string parameters = Format("%u", r.NumberParameters);
  // The loop stops at kExceptionMaximumParameters even when NumberParameters claims more. For
  // example, two parameters 0 and 0x1000 give "2 0x0 0x1000".
  for (uint32_t i = 0; i < r.NumberParameters && i < static_cast<uint32_t>(kExceptionMaximumParameters); ++i)
    parameters += Format(" 0x%X", r.ExceptionInformation[i]);
  field("Exception code", Format("0x%08X", r.ExceptionCode));
  field("Flags", Format("0x%X", r.ExceptionFlags));
  field("Address", Format("0x%08X", r.ExceptionAddress));
  field("Parameters", parameters);
  field("Context", Format("EIP 0x%08X ESP 0x%08X EBP 0x%08X EAX 0x%08X", c.Eip, c.Esp, c.Ebp, c.Eax));
  field("Description", ExceptionName(r.ExceptionCode));
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "&Continue"});
  return form;
}

}  // namespace

DebugSession::DebugSession(Application& app, Editor& editor, Projects& projects,
                           BuildContext& build)
    : app_(app), editor_(editor), projects_(projects), build_(build) {
  // The hooks and handlers installed here capture this pointer.
  Connect();
}

DebugSession::~DebugSession() { End(); }

void DebugSession::Connect() {
  AppHooks& hooks = app_.Hooks();
  hooks.startDebugger = [this] { StartProject(); };
  hooks.debugExecutable = [this](const std::string& exe, const std::string& arguments) {
    std::filesystem::path path(exe);
    // The program starts in its own directory, or in the current one when the path has no
    // directory part.
    Start(exe, arguments, path.has_parent_path() ? path.parent_path().string() : std::string());
  };
  // Attaching passes no executable; the second argument is ignored and the id is narrowed to
  // uint32_t.
  hooks.attachDebugger = [this](long processId, std::optional<long>) {
    return Start("", "", "", static_cast<uint32_t>(processId));
  };
  hooks.endDebugSession = [this] { End(); };

  CommandTable& commands = app_.Dispatcher().Commands();
  // Adapts a plain function to the table's handler signature, ignoring the command id and its
  // parameter.
  auto on = [&commands](CommandId id, std::function<void()> run) {
    commands.Register(id, [run = std::move(run)](CommandId, std::intptr_t) { run(); });
  };
  // Builds a handler that calls the given engine member only while an engine exists; otherwise the
  // command does nothing.
  auto engine = [this](void (DebugEngine::*command)()) {
    return [this, command] {
      if (engine_) (engine_.get()->*command)();
    };
  };
  // The same command resumes a live session or starts the project when there is none.
  on(340, [this] {
    if (engine_) engine_->Go();
    else StartProject();
  });
  on(350, engine(&DebugEngine::StepInto));
  on(360, engine(&DebugEngine::StepOver));
  on(670, engine(&DebugEngine::StepOut));
  on(220, engine(&DebugEngine::Break));
  on(330, [this] { RunToCaret(); });
  on(100, [this] { End(); });
  on(210, [this] { Restart(); });
  on(300, [this] { ToggleBreakpointAtCaret(); });
  on(1273, [this] { ToggleBreakpointAtCaret(); });
  on(1245, [this] { EditBreakpoints(); });
}

bool DebugSession::Running() const { return engine_ && engine_->State() != DebugState::Ended; }

// ---------------------------------------------------------------- starting and ending

void DebugSession::StartProject() {
  // With a session already running, starting just continues it.
  if (engine_) {
    engine_->Go();
    return;
  }
  ProjectRecord& r = projects_.current;
  // Without a project the user picks an executable, and the debugExecutable hook derives the start
  // directory from it; cancelling does nothing.
  if (!r.IsCurrent()) {
    FileChoice choice;
    choice.title = "Executable to debug";
    auto exe = app_.GetHost().ChooseFile(choice);
    if (exe) app_.Hooks().debugExecutable(*exe, "");
    return;
  }
  // Nothing starts while the build target is out of date.
  if (!IsTargetUpToDate(build_)) return;
  std::string makeDir = r.make ? r.make->MakeDir : std::string();
  std::string exe = r.debug.exeName.empty() ? r.Exe : r.debug.exeName;
  std::filesystem::path path(exe);
  // A relative executable is resolved against the make directory, so "out/app" with make directory
  // "/w" becomes "/w/out/app".
  if (path.is_relative() && !makeDir.empty()) path = std::filesystem::path(makeDir) / path;
  // The start directory comes from the project's debug setting first, then the make directory,
  // then the executable's own directory.
  std::string dir = !r.debug.startDir.empty() ? r.debug.startDir
                    : !makeDir.empty()        ? makeDir
                                              : path.parent_path().string();
  Start(path.string(), r.debug.arguments, dir);
}

bool DebugSession::Start(const std::string& exe, const std::string& arguments,
                         const std::string& directory, std::optional<uint32_t> attachProcessId) {
  // Any previous session is ended first, which is also how Restart relaunches.
  End();
  Host& host = app_.GetHost();
  exe_ = exe;
  arguments_ = arguments;
  directory_ = directory;
  // The program reads from /dev/null; the descriptor is kept in input_ and closed by End.
  input_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  emu::DebugTargetOptions options;
  if (!app_.State().compilerRoot.empty()) options.systemDir = app_.State().compilerRoot + "/lib/emu";
  options.input = input_;
  // The output callback copies the text into a string before posting, because the posted call runs
  // later and a string_view would not outlive it.
  options.output = [this, &host](int, std::string_view text) {
    host.Post([this, text = std::string(text)] { ShowOutput(text); });
  };
  target_ = emu::MakeEmulatorDebugTarget(options);
  threadHost_ = std::make_unique<PostingHost>(host);
  symbols_ = std::make_unique<CodeViewSymbols>(*threadHost_);

  DebugEngineHooks hooks;
  // Every engine callback posts its work to the host and captures its data by value.
  hooks.info = [&host](const std::string& text) {
    host.Post([&host, text] { InfoBox(host, text); });
  };
  hooks.error = [&host](const std::string& text) {
    host.Post([&host, text] { ErrorBox(host, text); });
  };
  hooks.status = [&host](const std::string& text) {
    host.Post([&host, text] { StatusText(host, text); });
  };
  hooks.notify = [this, &host](int notice) { host.Post([this, notice] { OnNotice(notice); }); };
  hooks.showPosition = [this, &host](const SourcePosition& position) {
    host.Post([this, position] { ShowPosition(position); });
  };
  hooks.exceptionDialog = [&host](const EXCEPTION_RECORD& r, const CONTEXT& c) {
    // The form is built from the records while the callback runs, so the posted call holds no
    // reference to r or c.
    host.Post([&host, form = ExceptionForm(r, c)]() mutable { host.RunForm(form); });
  };
  // Marking the line and remembering it happen together, so the marks and the saved list stay in
  // step.
  hooks.breakpointMark = [this, &host](const std::string& file, int line, bool set) {
    host.Post([this, file, line, set] {
      MarkLine(file, line, kLineDebuggerMark, set);
      Remember(file, line, set);
    });
  };
  // The engine refers to target_ and symbols_, and End resets it before them.
  engine_ = std::make_unique<DebugEngine>(*target_, *symbols_, std::move(hooks));

  DebugStart start;
  start.executable = exe;
  start.arguments = arguments;
  start.directory = directory;
  start.attachProcessId = attachProcessId;
  // Bit 0 of the debugger flags makes the engine trap all exceptions.
  start.trapAllExceptions = (app_.State().settings.debuggerFlags & 1) != 0;
  start.breakpoints = Remembered();
  // engine_ already exists here, so End does the full teardown of what was built so far.
  if (!engine_->Start(start)) {
    End();
    return false;
  }
  app_.State().flags.debuggingActive = true;
  InsertDebugMenu(app_.State().menu);
  editor_.debugSession = true;
  editor_.Refresh();
  RefreshEventLog();
  return true;
}

void DebugSession::End() {
  if (!engine_) return;
  // The engine is stopped before the log is refreshed, so its last lines are shown;
  // RefreshEventLog needs engine_ alive.
  engine_->StopDebugging();
  RefreshEventLog();
  engine_.reset();
  symbols_.reset();
  target_.reset();
  threadHost_.reset();
  if (input_ >= 0) ::close(input_);
  input_ = -1;
  // A last output line with no line end is still shown.
  if (!partialOutput_.empty()) app_.GetHost().OutputAppend(partialOutput_);
  partialOutput_.clear();
  ClearCurrentLine();
  app_.State().flags.debuggingActive = false;
  RemoveDebugMenu(app_.State().menu);
  editor_.debugSession = false;
  editor_.Refresh();
}

void DebugSession::Restart() {
  if (!engine_) return;
  if (!AskYesNo(app_.GetHost(), Format("Restart %s?", engine_->CommandLine().c_str()))) return;
  // The same executable, arguments and directory are started afresh; the remembered breakpoints
  // are reapplied by Start.
  std::string exe = exe_, arguments = arguments_, directory = directory_;
  End();
  Start(exe, arguments, directory);
}

// ---------------------------------------------------------------- what the engine tells

void DebugSession::OnNotice(int notice) {
  // Posted notices can arrive after End; without an engine they are ignored.
  if (!engine_) return;
  switch (notice) {
    case kCommandStopDebugging:
      End();
      break;
    case kNoticeRunning:
      ClearCurrentLine();
      editor_.Refresh();
      break;
    case kNoticeStopped:
    case kNoticeEnded:
      RefreshEventLog();
      break;
    default:
      break;
  }
}

void DebugSession::ShowPosition(const SourcePosition& position) {
  if (!engine_) return;
  ClearCurrentLine();
  RefreshEventLog();
  // Without a source file, only the stop address is shown.
  if (position.file.empty()) {
    StatusText(app_.GetHost(), Format("Stopped at 0x%08x", position.address));
    return;
  }
  Document* doc = OpenAndActivate(editor_.ctx, editor_.documents, position.file);
  if (!doc) {
    StatusText(app_.GetHost(),
               Format("Imposible to find %s\nRunning without source display", position.file.c_str()));
    return;
  }
  // The document may have just been opened, so its lines carry no breakpoint marks yet; they are
  // reapplied here.
  for (const auto& [file, line] : Remembered())
    if (SameFile(file, doc->name)) MarkLine(file, line, kLineDebuggerMark, true);
  // The caret goes to the line without selecting it: a key typed then must not replace code.
  if (LineRecord* line = doc->LineAt(position.line - 1); line != doc->Head()) {
    // Reached only when the line exists: engine lines are 1-based, LineAt is 0-based, and a line
    // past the end gives the head.
    PositionSet& at = doc->Editing();
    at.caret = {line, 0};
    at.anchor = at.caret;
    at.desiredColumn = 0;
    doc->RequestRedraw(kRedrawAll);
  }
  // The position is kept so the next ClearCurrentLine can remove this mark.
  currentFile_ = doc->name;
  currentLine_ = position.line;
  MarkLine(currentFile_, currentLine_, kLineCurrentMark, true);
  StatusText(app_.GetHost(), Format("%s line %d", position.function.c_str(), position.line));
  editor_.Refresh();
}

void DebugSession::ClearCurrentLine() {
  // currentLine_ of 0 means no line is marked.
  if (currentLine_) MarkLine(currentFile_, currentLine_, kLineCurrentMark, false);
  currentFile_.clear();
  currentLine_ = 0;
}

// Output arrives in pieces that need not end at line breaks. Only complete lines are shown and the
// rest waits: "ab" then "c\r\nd" shows "abc" and keeps "d".
void DebugSession::ShowOutput(std::string_view text) {
  partialOutput_.append(text);
  size_t start = 0;
  for (size_t end; (end = partialOutput_.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = partialOutput_.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    app_.GetHost().OutputAppend(line);
  }
  partialOutput_.erase(0, start);
}

void DebugSession::RefreshEventLog() {
  // The event log is shown only when the front end provides a window for it.
  if (engine_ && frontEnd.showEventLog) frontEnd.showEventLog(engine_->Log().Lines());
}

// ---------------------------------------------------------------- breakpoints and the caret

void DebugSession::ToggleBreakpointAtCaret() {
  View* view = editor_.Active();
  if (!view) return;
  std::string file = view->doc->name;
  // The caret's line is 0-based, while breakpoints use 1-based lines.
  int line = view->CaretLineNumber() + 1;
  // During a live session the engine owns the toggle; its breakpointMark callback then marks the
  // line and remembers it.
  if (engine_ && engine_->State() != DebugState::Ended) {
    engine_->ToggleBreakpoint(file, line);  // its marks come through the engine's hook
    return;
  }
  std::vector<RememberedBreakpoint> list = Remembered();
  auto at = std::find_if(list.begin(), list.end(), [&](const RememberedBreakpoint& b) {
    return b.second == line && SameFile(b.first, file);
  });
  // Without a session, the breakpoint is set when none is remembered for this line, and cleared
  // otherwise.
  bool set = at == list.end();
  MarkLine(file, line, kLineDebuggerMark, set);
  Remember(file, line, set);
  editor_.Refresh();
}

void DebugSession::RunToCaret() {
  View* view = editor_.Active();
  if (!engine_ || !view) return;
  engine_->RunToCursor(view->doc->name, view->CaretLineNumber() + 1);
}

void DebugSession::MarkLine(const std::string& file, int line, std::uint8_t flag, bool set) {
  for (const auto& doc : editor_.documents.All()) {
    // Every open document of the file is marked, with paths compared through SameFile.
    if (!SameFile(doc->name, file)) continue;
    LineRecord* record = doc->LineAt(line - 1);
    // Lines past the end of a document are skipped.
    if (record == doc->Head()) continue;
    if (set) record->flags |= flag;
    else record->flags &= static_cast<std::uint8_t>(~flag);
    doc->RequestRedraw(kRedrawAll);
  }
}

std::vector<RememberedBreakpoint> DebugSession::Remembered() const {
  // Without a project, the list lives only in global_. With one, it is parsed from strings such as
  // "src/main.c@42", which gives ("src/main.c", 42); entries without '@' are dropped.
  if (!projects_.current.IsCurrent()) return global_;
  std::vector<RememberedBreakpoint> list;
  for (const std::string& text : projects_.current.breakpoints) {
    size_t at = text.find('@');
    if (at == std::string::npos) continue;
    list.emplace_back(text.substr(0, at), std::atoi(text.c_str() + at + 1));
  }
  return list;
}

void DebugSession::SetRemembered(const std::vector<RememberedBreakpoint>& list) {
  if (!projects_.current.IsCurrent()) {
    global_ = list;
    return;
  }
  // The project's list is rewritten in full from the given breakpoints.
  projects_.current.breakpoints.clear();
  for (const auto& [file, line] : list)
    projects_.current.breakpoints.push_back(Format("%s@%d", file.c_str(), line));
}

void DebugSession::Remember(const std::string& file, int line, bool set) {
  std::vector<RememberedBreakpoint> list = Remembered();
  // Every entry for this line of the file is removed first, so after the call at most one remains.
  std::erase_if(list, [&](const RememberedBreakpoint& b) {
    return b.second == line && SameFile(b.first, file);
  });
  if (set) list.emplace_back(file, line);
  SetRemembered(list);
}

}  // namespace mirel
