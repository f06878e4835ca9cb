#pragma once
// The build thread: make runs in the make directory with its error output in the diagnostics
// file, timed; the outcome is handed to the user-interface thread through Host::Post.
#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/host.h"

namespace mirel {

// How a program was run by a MakeRunner.
struct MakeRun {
  bool started = false;
  bool stopped = false;  // ended because the stop request was set
  int exitCode = -1;
};
// Runs commandLine without a shell in dir, standard input from nothing, standard error into
// errorFile, in a process group of its own; waits for it, and ends the whole group as soon as
// stop is set.
using MakeRunner = std::function<MakeRun(const std::string& commandLine, const std::string& dir,
                                         const std::string& errorFile,
                                         const std::atomic<bool>& stop)>;

struct BuildJob {
  std::string commandLine;  // MakeName, or "make"
  std::string makeDir;
  std::string errorFile;    // complete
  std::string notFoundHint; // added to the message when the program cannot be started
};

struct BuildOutcome {
  bool ran = false;       // make was started: its results are to be shown
  bool stopped = false;   // the user stopped it
  int result = -1;        // make's exit code
  int timeMs = 0;
  std::string errorFile;  // the one written, "errout.err" of the make directory after a failure
};

// The build state of the application: the running build thread and the stop request.
class BuildThread {
 public:
  ~BuildThread() { Join(); }

  bool Running() const { return running_; }
  // The Make command while a build runs.
  void RequestStop() { stop_ = true; }
  // Starts job on a thread of its own; done runs on the UI thread when it ends, after every
  // message of the run was shown. False while a build runs.
  bool Start(Host& host, BuildJob job, MakeRunner runner, std::function<void(BuildOutcome)> done);
  // Waits for the thread (tests, shutdown).
  void Join();

 private:
  std::thread thread_;
  std::atomic<bool> stop_ = false;
  bool running_ = false;  // UI thread only
};

// The work of the thread, run here directly: the messages it shows are posted to host.
BuildOutcome RunBuildJob(Host& host, const BuildJob& job, const MakeRunner& runner,
                         const std::atomic<bool>& stop);

}  // namespace mirel
