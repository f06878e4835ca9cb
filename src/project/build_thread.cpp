/*
 * Runs one build off the user-interface thread. RunBuildJob checks the make directory and a
 * writable diagnostics file, falling back to errout.err in the make directory, clears the output
 * window and then times the MakeRunner. Every message and the done callback go through Host::Post,
 * so they run on the UI thread in the order posted. BuildThread keeps running_ on the UI thread
 * only and shares just the atomic stop_ with the worker.
 */
#include "project/build_thread.h"

#include <chrono>
#include <cstdio>
#include <filesystem>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

void PostError(Host& host, std::string text) {
  host.Post([&host, text = std::move(text)] { ErrorBox(host, text); });
}

// Opening with "wb" truncates, so the probe also empties the file it checks.
bool CanWrite(const std::string& file) {
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) return false;
  std::fclose(f);
  return true;
}

std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

}  // namespace

BuildOutcome RunBuildJob(Host& host, const BuildJob& job, const MakeRunner& runner,
                         const std::atomic<bool>& stop) {
  BuildOutcome out;
  out.errorFile = job.errorFile;
  std::error_code ec;
  // Any diagnostics file left from an earlier build is removed first, so an early return leaves
  // none to be read as this build's.
  std::filesystem::remove(job.errorFile, ec);
  if (!std::filesystem::is_directory(job.makeDir, ec)) {
    PostError(host, Format("The make directory %s\ndoes not exist.\nImpossible to run make\n",
                           job.makeDir.c_str()));
    return out;
  }
  if (!CanWrite(out.errorFile)) {
    std::string fallback = job.makeDir + "/errout.err";
    PostError(host, Lower(Format("Unable to open messages file %s for writing",
                                 job.errorFile.c_str()) +
                          Format("\nDefaulting to %s", fallback.c_str())));
    out.errorFile = fallback;
    if (!CanWrite(out.errorFile)) {
      PostError(host, "Impossible to open that too...\nThe environment is screwed up. I quit");
      return out;
    }
  }
  host.Post([&host] { host.OutputClear(); });

  auto start = std::chrono::steady_clock::now();
  MakeRun run = runner(job.commandLine, job.makeDir, out.errorFile, stop);
  if (!run.started) {
    // No diagnostics file may stay behind: it would read as a successful build.
    std::filesystem::remove(out.errorFile, ec);
    PostError(host, FormatText(1157, job.commandLine.c_str()) + job.notFoundHint);
    return out;
  }
  out.timeMs = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                    std::chrono::steady_clock::now() - start)
                                    .count());
  out.ran = true;
  out.stopped = run.stopped;
  out.result = run.exitCode;
  return out;
}

bool BuildThread::Start(Host& host, BuildJob job, MakeRunner runner,
                        std::function<void(BuildOutcome)> done) {
  // A second build is refused while one runs; a finished build's thread is joined before thread_
  // is reassigned, since assigning to a joinable std::thread ends the program.
  if (running_) return false;
  Join();
  running_ = true;
  stop_ = false;
  thread_ = std::thread([this, &host, job = std::move(job), runner = std::move(runner),
                         done = std::move(done)]() mutable {
    BuildOutcome outcome = RunBuildJob(host, job, runner, stop_);
    // running_ is cleared in the posted task rather than on the worker, so it is only ever touched
    // on the UI thread and done runs after every message posted before it.
    host.Post([this, outcome = std::move(outcome), done = std::move(done)] {
      running_ = false;
      stop_ = false;
      done(outcome);
    });
  });
  return true;
}

void BuildThread::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace mirel
