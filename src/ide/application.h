#pragma once
// The one application object: start-up, the frame's messages, command dispatch and shutdown.
// Everything reaches the person through the host and the windows through the MDI client.
#include <memory>
#include <string>
#include <vector>

#include "ide/app_hooks.h"
#include "ide/app_state.h"
#include "platform/host.h"
#include "platform/instance_channel.h"
#include "shell/allocator.h"
#include "shell/dispatch.h"
#include "shell/menu_state.h"
#include "shell/key_bindings.h"
#include "shell/temp_files.h"

namespace mirel {

// Where the platform's process-wide things live; tests point them somewhere harmless.
struct Environment {
  std::string programFile;      // the program itself, for its date
  std::string programDir;       // the compiler root when the settings cannot be read
  std::string channelPath;      // the instance channel's socket
  std::function<std::string()> currentDirectory;
  std::function<bool(const std::string& dir)> changeDirectory;
  std::function<std::string()> getPath;
  std::function<void(const std::string& value)> setPath;
};
// The real process: its current directory and PATH.
Environment ProcessEnvironment(const std::string& programFile);

enum class StartResult {
  Running,      // the frame is up; run the message loop
  HandedOver,   // another instance took the files; end with 0
};

inline constexpr int kAutosaveTimer = 53987;
inline constexpr int kAutosaveInterval = 180000;

class Application {
 public:
  Application(Host& host, MdiClient& mdi, DocumentPort& documents, SettingsPort& settings,
              Environment environment, AppHooks hooks = {});
  ~Application();

  // Start-up: every step up to the message loop, in order.
  StartResult Start(std::string commandLine);
  // After the message loop: stops autosave and lets go of the channel.
  void End();

  // Frame messages.
  int OnCommand(std::uint32_t command, std::intptr_t arg);
  // Close of the frame or end of the session: true when the frame went away.
  bool OnClose();
  // The frame got the focus; fromOtherApplication when the window that lost it is not ours.
  void OnFocus(bool fromOtherApplication);
  void OnActivateApplication(bool active);
  void OnDropFiles(const std::vector<std::string>& names);
  void OnMenuOpen();
  void OnMenuSelect(CommandId id);
  void OnMenuClose();
  // Alt+letter with no item of that mnemonic: true when a key binding took it.
  bool OnMenuCharacter(char letter);
  void OnFrameMoved(int x, int y, int cx, int cy, bool zoomed, bool minimised);
  // Message 10524: attach the debugger to a running process.
  void OnAttachRequest(long processId);
  // Messages 4024 to 5024 (the debugger), 26024 and 26025 (the build): false for any other.
  // 26025 answers whether make runs.
  bool OnPartMessage(int message, std::intptr_t param, std::intptr_t arg, std::intptr_t& result);
  // Messages 3501 to 3503 from another program.
  std::uint32_t OnChannelMessage(const ChannelRequest& request);
  // Serves the instance channel (the front end calls it when Fd() is readable).
  int PollChannel(int timeoutMs = 0);
  int ChannelFd() const { return server_ ? server_->Fd() : -1; }

  // Documents in windows.
  DocumentId OpenDocument(const std::string& path);
  void CloseWindow(ChildId window);
  DocumentId ActiveDocument() const;
  const DocumentWindow* WindowOf(DocumentId doc) const;
  void UpdateFrameTitle();

  AppState& State() { return state_; }
  const AppState& State() const { return state_; }
  CommandDispatcher& Dispatcher() { return dispatch_; }
  KeyBindingTable& Keys() { return keys_; }
  TempFiles& Temporaries() { return temps_; }
  BlockAllocator& Allocator() { return allocator_; }
  Host& GetHost() { return host_; }
  MdiClient& Mdi() { return mdi_; }
  DocumentPort& Documents() { return documents_; }
  AppHooks& Hooks() { return hooks_; }
  const Environment& Env() const { return env_; }

 private:
  void RegisterCommands();
  void ChooseFramePosition();
  void EnterCurrentDirectory();
  int OpenFilesOfCommandLine();
  void ReopenPreviousDocuments();
  void ShowMissingFiles();
  void PrefixPath();
  // Shutdown steps 1 and 2: the debug session and the modified documents; false to stay open.
  bool MayClose();
  void SaveSettings();
  std::vector<OpenFileEntry> OpenWindowList() const;
  void InsertFunctionDeclaration(const std::string& declaration);
  DispatchState CurrentDispatchState() const;
  MenuStateInput CurrentMenuState() const;
  void RememberRecentFile(const std::string& path);

  Host& host_;
  MdiClient& mdi_;
  DocumentPort& documents_;
  SettingsPort& settingsPort_;
  Environment env_;
  AppHooks hooks_;
  AppState state_;
  KeyBindingTable keys_;
  CommandDispatcher dispatch_;
  TempFiles temps_;
  BlockAllocator allocator_;
  std::unique_ptr<InstanceServer> server_;
};

}  // namespace mirel
