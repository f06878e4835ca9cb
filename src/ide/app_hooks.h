#pragma once
// Calls into the subsystems that come later (projects, build, debugger, autosave, resource
// tool). Each is optional: an empty hook means that subsystem is not there yet.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/menus.h"

namespace mirel {

struct Settings;

struct AppHooks {
  // The start-up panel (messages 4233 and 4234) comes and goes during start-up.
  std::function<void(bool shown)> splash;
  // The settings were read at start-up.
  std::function<void(const Settings&)> settingsLoaded;
  // Projects.
  std::function<bool(const std::string& name)> openProject;
  std::function<std::string()> projectName;    // "" without a project
  // The project's macros in a utility's program, arguments and directory.
  std::function<std::string(const std::string&)> expandMacros;
  // Build.
  std::function<void()> make;
  std::function<void()> showBuildResults;
  // Version control: the project's CMS directory exists; the project has releases.
  std::function<bool()> cmsDirectory;
  std::function<bool()> releases;
  // Debugger.
  std::function<void()> startDebugger;
  std::function<bool(long processId, std::optional<long> event)> attachDebugger;
  std::function<void(const std::string& exe, const std::string& arguments)> debugExecutable;
  std::function<void()> endDebugSession;
  std::function<int()> moduleCount;
  std::function<void(int module)> openModule;
  // Notifications of the debugger thread, messages 4024 to 5024.
  std::function<void(int message, std::intptr_t param, std::intptr_t arg)> debuggerNotification;
  // While a debug session runs the debugger greys its own menu items.
  std::function<void(MenuBar& menu)> debuggerMenuUpdate;
  // After the menu state was worked out: parts grey what depends on their own state.
  std::function<void(MenuBar& menu)> menuUpdate;
  // Messages 26024 and 26025 of the build, for the output window while make runs.
  std::function<void(int message, std::intptr_t param, std::intptr_t arg)> buildMessage;
  // Autosave.
  std::function<void()> autosaveTick;
  std::function<void()> stopAutosave;
  // The active window shows text that belongs to no open file (a definition): commands that
  // need a document act on its view.
  std::function<bool()> textWindowActive;
  // The resource tool window.
  std::function<bool()> toolActive;
  std::function<bool()> toolExists;
  std::function<bool()> toolMayClose;
  std::function<int(std::uint16_t id, std::intptr_t arg)> sendToTool;
  // The front end's own windows with unsaved work (the binary editor): false keeps the run going.
  std::function<bool()> otherWindowsMayClose;
  // Programs: the exit status of a program run to its end (-1 when it could not start), and a
  // program started on its own.
  std::function<int(const std::vector<std::string>& argv)> runAndWait;
  std::function<bool(const std::vector<std::string>& argv, const std::string& dir)> start;
  // A console program run in a console window titled title: its output shown as it comes, typed
  // lines sent to it. None: the console runner's own window.
  std::function<bool(const std::vector<std::string>& argv, const std::string& dir,
                     const std::string& title)>
      runInConsole;
};

}  // namespace mirel
