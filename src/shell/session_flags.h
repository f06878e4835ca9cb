#pragma once
// Flags fixed during start-up; only debugging, make running and help used change later.

namespace mirel {

struct SessionFlags {
  bool secondaryInstance = false;   // another instance already runs
  bool showSplash = true;
  bool restoreOpenFiles = true;
  bool saveSettingsOnExit = true;   // governs saving once start-up copies it at its end
  bool showFilesBar = true;
  bool debuggingActive = false;
  bool makeRunning = false;
  int helpUsed = 0;                 // times help was opened; help is told to quit at exit
};

}  // namespace mirel
