// Start-up, in the order the frame depends on: flags and command line, settings, the frame, the
// documents, then the services that run in the background.
#include "ide/application.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// The files a second start names, for the first instance to open, and the words that name none.
struct HandOver {
  // Every file that the words expand to, in command-line order.
  std::vector<std::string> files;
  std::vector<std::string> unmatched;
};

HandOver FilesToHandOver(const std::string& line, const std::string& dir) {
  HandOver out;
  for (const auto& word : SplitCommandLine(line)) {
    if (IsOptionWord(word)) continue;
    auto matches = ExpandFileArgument(word.text, dir);
    // A word that expands to nothing is still processed; it only adds no files.
    if (matches.empty()) out.unmatched.push_back(word.text);
    out.files.insert(out.files.end(), matches.begin(), matches.end());
  }
  return out;
}

}  // namespace

StartResult Application::Start(std::string commandLine) {
  SessionFlags& flags = state_.flags;

  // Another instance answers on the channel: this one is secondary. A channel that cannot be
  // made (a directory that is not ours alone) only costs the hand-over.
  std::string channelError;
  server_ = InstanceServer::Listen(env_.channelPath, &channelError);
  // This instance counts as secondary only when Listen fails without an error text. If it fails
  // with an error, the instance starts as a first instance with no channel.
  flags.secondaryInstance = !server_ && channelError.empty();

  state_.settings.editorFlags = 47;
  // One quiet option turns off the splash screen, restoring files and saving settings together.
  flags.showSplash = flags.restoreOpenFiles = flags.saveSettingsOnExit = !HasQuietOption(commandLine);
  flags.showFilesBar = true;
  state_.startDir = env_.currentDirectory();

  // PreScanCommandLine may set a project, a process to attach to, and flags before anything else
  // reads them.
  if (!commandLine.empty()) state_.request = PreScanCommandLine(commandLine, flags);
  state_.commandLine = commandLine;

  // A second start with files gives them to the first instance and ends.
  if (flags.secondaryInstance && !state_.request.processId && !commandLine.empty()) {
    HandOver hand = FilesToHandOver(commandLine, state_.startDir);
    // Handing over needs at least one file, and every send must succeed. Once a send fails, &&
    // stops further sends. Example: with three files and the second send failing, the third is not
    // sent and start continues here.
    bool handed = !hand.files.empty();
    for (const auto& file : hand.files)
      handed = handed && SendToInstance(env_.channelPath, kOpenFileMessage, file).has_value();
    if (handed) {
      // Unmatched words are reported only after a successful hand-over, just before this instance
      // ends.
      for (const auto& word : hand.unmatched) ErrorBox(host_, FormatText(4069, word.c_str()));
      return StartResult::HandedOver;
    }
  }

  state_.menu = EditMenu();
  state_.currentDir = state_.startDir;

  std::string root;
  // A store that cannot be loaded, or an empty root, falls back to the program directory.
  if (!settingsPort_.Load(state_.settings, root) || root.empty()) root = env_.programDir;
  state_.compilerRoot = root;
  if (hooks_.settingsLoaded) hooks_.settingsLoaded(state_.settings);
  if (state_.request.project) {
    if (hooks_.openProject)
      hooks_.openProject(*state_.request.project);
    else
      StatusText(host_, Format("Projects are not available yet: %s", state_.request.project->c_str()));
  }
  // The saved current directory overrides the start directory, and the CMS directory is derived
  // from whichever one wins.
  if (!state_.settings.currentDir.empty()) state_.currentDir = state_.settings.currentDir;
  state_.cmsDir = JoinPath(state_.currentDir, "CMS");

  ChooseFramePosition();
  if (flags.showSplash && hooks_.splash) hooks_.splash(true);
  // A secondary instance never starts zoomed.
  state_.frame.zoomed = state_.settings.frameZoomed && !flags.secondaryInstance;
  documents_.ClearClipboard();

  EnterCurrentDirectory();

  // A secondary instance reopens none of the saved documents.
  if (flags.secondaryInstance) state_.settings.openFiles.clear();
  UpdateFrameTitle();
  std::vector<UtilityItem> utilities;
  for (const auto& u : state_.settings.utilities) utilities.push_back({u.nickname, u.id});
  SetUtilityItems(state_.menu, utilities);

  // When attaching to a process, no files from the command line are opened.
  int opened = state_.request.processId ? 0 : OpenFilesOfCommandLine();

  if (opened > 0 || !commandLine.empty()) {
    // Any command line at all turns off restoring and saving, even when it names no files.
    flags.restoreOpenFiles = flags.saveSettingsOnExit = false;
    // The files bar stays as the file rule set it: more than three files named.
    if (opened == 0) flags.showFilesBar = false;
    if (ChildId active = mdi_.Active()) mdi_.Maximise(active);
  } else {
    if (!flags.secondaryInstance && flags.restoreOpenFiles) ReopenPreviousDocuments();
    if (!flags.secondaryInstance && !state_.settings.currentFile.empty()) {
      // Every window whose document name matches is activated in turn, so the last match ends up
      // active.
      for (const auto& w : state_.windows)
        if (EqualNoCase(documents_.Name(w.document), state_.settings.currentFile)) mdi_.Activate(w.window);
    }
  }

  if (!state_.request.processId) state_.frame.visible = true;
  mdi_.ArrangeIcons();
  // Tiling happens only when the active child is in its normal state but has an empty rectangle.
  if (ChildId active = mdi_.Active(); active && mdi_.State(active) == ChildState::Normal &&
                                      mdi_.ChildRect(active).Empty())
    mdi_.Tile();

  // From here on, saving on exit follows restoring alone, so a quiet start or a command line saves
  // nothing.
  flags.saveSettingsOnExit = flags.restoreOpenFiles;
  // Without files named the bar comes back only where the last run left it (StatusBar).
  state_.filesBarShown = flags.showFilesBar && (opened > 0 || !state_.settings.statusBar.Empty());

  // Runs after the settings are loaded, because the compiler root comes from them.
  PrefixPath();
  if (flags.showSplash && hooks_.splash) hooks_.splash(false);

  if (state_.request.processId) {
    // The debug menu is added only when the hook exists and attaching succeeds. A hook that fails
    // leaves no message.
    if (hooks_.attachDebugger && hooks_.attachDebugger(*state_.request.processId, state_.request.event)) {
      flags.debuggingActive = true;
      InsertDebugMenu(state_.menu);
    } else if (!hooks_.attachDebugger) {
      StatusText(host_, "The debugger is not available yet");
    }
    // An attach start turns these off whether or not attaching worked.
    flags.restoreOpenFiles = flags.saveSettingsOnExit = flags.showFilesBar = false;
    state_.filesBarShown = false;
  }

  // Autosave runs only for a first instance that is not attaching, and only when bit 64 of
  // editorFlags is set.
  if (!state_.request.processId && !flags.secondaryInstance && (state_.settings.editorFlags & 64) &&
      hooks_.autosaveTick)
    host_.StartTimer(kAutosaveTimer, kAutosaveInterval, hooks_.autosaveTick);
  state_.phase = StartPhase::Running;
  return StartResult::Running;
}

void Application::End() {
  // Tested on the same bit as in Start, so the timer is also stopped for starts that never started
  // it.
  if (state_.settings.editorFlags & 64) {
    host_.StopTimer(kAutosaveTimer);
    if (hooks_.stopAutosave) hooks_.stopAutosave();
  }
  // Resetting the server closes the listening channel.
  server_.reset();
  state_.phase = StartPhase::Ended;
}

void Application::ChooseFramePosition() {
  const Settings& s = state_.settings;
  FrameState& frame = state_.frame;
  // The default position is used for a secondary instance, when the saved width is zero or less,
  // or when the saved height is zero. Example: frameCX 0 selects the default.
  frame.useDefaultPosition = state_.flags.secondaryInstance || s.frameCX <= 0 || s.frameCY == 0;
  if (!frame.useDefaultPosition) {
    frame.x = s.frameX;
    frame.y = s.frameY;
    frame.cx = s.frameCX;
    frame.cy = s.frameCY;
  }
}

void Application::EnterCurrentDirectory() {
  // On failure an error is shown only for a non-empty directory, and both the process and state_
  // fall back to the start directory.
  if (env_.changeDirectory(state_.currentDir)) return;
  if (!state_.currentDir.empty()) ErrorBox(host_, FormatText(4380, state_.currentDir.c_str()));
  env_.changeDirectory(state_.startDir);
  state_.currentDir = state_.startDir;
}

int Application::OpenFilesOfCommandLine() {
  FileArgumentHooks files;
  // A file counts as open when an open document has the same name, ignoring case.
  files.isOpen = [this](const std::string& path) {
    for (const auto& w : state_.windows)
      if (EqualNoCase(documents_.Name(w.document), path)) return true;
    return false;
  };
  // Opening succeeds when OpenDocument returns a non-zero id.
  files.open = [this](const std::string& path) { return OpenDocument(path) != 0; };
  files.debugExecutable = [this](const std::string& exe, const std::string& arguments) {
    if (hooks_.debugExecutable)
      hooks_.debugExecutable(exe, arguments);
    else
      StatusText(host_, "The debugger is not available yet");
  };
  files.currentDirectory = [this] { return state_.currentDir; };
  files.startDirectory = state_.startDir;
  // The current directory is recorded only after the change succeeds.
  files.changeDirectory = [this](const std::string& dir) {
    if (!env_.changeDirectory(dir)) return false;
    state_.currentDir = dir;
    return true;
  };
  return OpenCommandLineFiles(host_, state_.commandLine, state_.flags, files);
}

void Application::PrefixPath() {
  std::string path = env_.getPath();
  // A substring test: the root appearing anywhere in PATH counts as present, and PATH is left
  // unchanged.
  if (path.find(state_.compilerRoot) != std::string::npos) return;
  std::string bin = JoinPath(state_.compilerRoot, "bin");
  // The root's "bin" directory goes in front of PATH, separated by ":", or becomes the whole PATH
  // when PATH is empty.
  env_.setPath(path.empty() ? bin : Format("%s:%s", bin.c_str(), path.c_str()));
}

}  // namespace mirel
