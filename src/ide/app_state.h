#pragma once
// Application-wide state of one run: the frame, its windows and what start-up fixed.
#include <optional>
#include <string>
#include <vector>

#include "ide/document_port.h"
#include "ide/settings_port.h"
#include "platform/mdi_client.h"
#include "shell/command_line.h"
#include "shell/menus.h"
#include "shell/session_flags.h"

namespace mirel {

// A document window: the MDI child and the document it shows.
struct DocumentWindow {
  ChildId window = 0;
  DocumentId document = 0;
};

// The frame window as the front end shows it; the front end reports moves and sizes back.
struct FrameState {
  bool useDefaultPosition = false;
  int x = 0, y = 0, cx = 0, cy = 0;   // the restored rectangle
  bool zoomed = false;
  bool visible = false;
  int clientWidth = 800, clientHeight = 600;
  std::string title;
  bool ended = false;                 // destroyed; the message loop ends
};

enum class StartPhase { Starting, Running, Closing, Ended };

struct AppState {
  StartPhase phase = StartPhase::Starting;
  FrameState frame;
  MenuBar menu = EditMenu();
  SessionFlags flags;
  Settings settings;
  std::string commandLine;
  StartRequest request;               // project, process id and event from the command line
  std::vector<DocumentWindow> windows;  // in opening order
  std::string startDir, currentDir, compilerRoot, cmsDir;
  bool splashShown = false;
  bool filesBarShown = false;
  bool openingFile = false;           // no focus checks while a file is being opened
  std::vector<std::string> recentFiles;  // slots 1214 to 1217
  std::vector<std::string> missingFiles; // of the last reopening
};

}  // namespace mirel
