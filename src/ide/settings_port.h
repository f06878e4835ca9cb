#pragma once
// The part of the settings that start-up and shutdown use, behind the smallest seam: the settings
// store fills it at start-up and writes it at exit.
#include <cstdint>
#include <string>
#include <vector>

namespace mirel {

// A document window open at exit: a negative left edge marks a minimised window, a negative
// right edge the maximised one.
struct SavedWindow {
  std::string name;
  int firstLine = 0, left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SavedWindow&) const = default;
};

struct SavedUtility {
  std::uint16_t id = 0;
  std::string nickname, program, arguments, startDir;
};

struct SessionSettings {
  int editorFlags = 47;
  int frameZoomed = 0;
  int frameX = 0, frameY = 0, frameCX = 0, frameCY = 0;
  std::string currentDir;        // "" = the start directory
  std::string currentFile;       // the active document at exit
  std::string winHelpDataBase;
  std::vector<SavedUtility> utilities;
  std::vector<SavedWindow> openFiles;  // the project's list when a project is open
};

class SettingsPort {
 public:
  virtual ~SettingsPort() = default;
  // False when the store cannot be opened (defaults stay). The compiler root comes with it.
  virtual bool Load(SessionSettings& settings, std::string& compilerRoot) = 0;
  // Writes everything, the list of open documents included; false when a write failed.
  virtual bool Save(const SessionSettings& settings) = 0;
};

}  // namespace mirel
