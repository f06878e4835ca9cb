#pragma once
// A program run for the console window: its output (standard output and errors together) is
// collected as it comes, typed lines go to its input, and how it ended is told in words. The
// window polls; nothing here blocks.
#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace mirel {

class ConsoleRun {
 public:
  ConsoleRun() = default;
  ~ConsoleRun();  // a program still running is stopped
  ConsoleRun(const ConsoleRun&) = delete;
  ConsoleRun& operator=(const ConsoleRun&) = delete;

  // Starts the program in dir ("" = the current directory). False when it could not be started:
  // TakeOutput then says why.
  bool Start(const std::vector<std::string>& argv, const std::string& dir);
  // Reads what the program wrote since the last call and notes its end. True while it runs.
  bool Poll();
  // The text written since the last call.
  std::string TakeOutput();
  // Sends one line (a line end is added) to the program's input.
  void Send(const std::string& line);
  // Ends the program at once.
  void Stop();
  bool Running() const { return pid_ > 0 && !ended_; }
  // "Program ended with code 3", "Program ended by signal 9", or nothing while it runs.
  std::optional<std::string> Ending() const;

 private:
  void ReadAvailable();

  pid_t pid_ = -1;
  int output_ = -1, input_ = -1;
  bool ended_ = false;
  int status_ = 0;
  std::string text_;
};

}  // namespace mirel
