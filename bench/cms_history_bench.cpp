// A real file's history through CMS and through RCS, side by side. Every version found in a
// folder (one file per version, in name order) is put, with ci beside it; then every revision
// is got back and compared with its version, and the times of single puts and gets at chosen
// revisions are printed with co's and ci's and their ratios. Times are processor times (ours of
// this thread, RCS's of its process), so a busy machine does not tilt the ratio.
//
//   cms_history_bench VERSIONS_DIR [REVISION...]     (default revisions: 1 50 100 150 1000)
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cms/cms_get.h"
#include "cms/cms_put.h"
#include "cms/cms_session.h"
#include "diff/text_lines.h"
#include "platform/scripted_host.h"

extern char** environ;

namespace fs = std::filesystem;

namespace mirel {
namespace {

constexpr int kRepeats = 3;  // each single get is timed this often; the fastest counts

double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6;
}

// Runs a tool in dir (stdout to out when given); its processor time, or -1 when it failed.
double RunTool(const std::vector<std::string>& args, const fs::path& dir,
               const std::string& out = "") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.empty() ? "/dev/null" : out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  std::vector<std::string> words = args;
  std::vector<char*> argv;
  for (auto& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int status = -1;
  rusage usage{};
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0)
    wait4(pid, &status, 0, &usage);
  posix_spawn_file_actions_destroy(&actions);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1;
  return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

class Replay {
 public:
  explicit Replay(const fs::path& scratch) : scratch_(scratch), session_(host_) {
    fs::create_directories(scratch_ / "cms" / "CMS");
    fs::create_directories(scratch_ / "rcs" / "RCS");
    session_.cmsDirectory = (scratch_ / "cms" / "CMS").string();
    session_.user = "bench";
    session_.now = [this] { return Clock("2020.1.%d.%d.%d.0"); };
  }

  // One version in: our put and ci; their processor times.
  std::pair<double, double> Put(const std::string& text) {
    ++revision_;
    WriteFileBytes(Working(), text);
    WriteFileBytes((scratch_ / "rcs" / "file.c").string(), text);
    PutRequest r;
    r.file = Working();
    r.quiet = r.keep = true;
    const double start = ThreadSeconds();
    const bool put = CmsPut(session_, r);
    const double ours = ThreadSeconds() - start;
    const std::string date = Clock("-d2020-01-%02d %02d:%02d:00");
    const double theirs = RunTool({"ci", "-q", "-f", "-l", date, "-mv", "-t-desc", "file.c"},
                                  scratch_ / "rcs");
    return {put ? ours : -1, theirs};
  }

  // One revision out: the text, our fastest time and co's.
  std::string Get(int revision, double& ours, double& theirs) {
    const std::string number = "1." + std::to_string(revision);
    const std::string out = (scratch_ / "out.c").string();
    ours = theirs = 1e9;
    for (int i = 0; i < kRepeats; ++i) {
      GetRequest r;
      r.file = Working();
      r.revision = number;
      r.quiet = r.skipOverwriteCheck = true;
      r.output = out;
      const double start = ThreadSeconds();
      const bool got = CmsGet(session_, r);
      ours = got ? std::min(ours, ThreadSeconds() - start) : -1;
      theirs = std::min(theirs, RunTool({"co", "-q", "-p" + number, "file.c"}, scratch_ / "rcs",
                                        (scratch_ / "co.c").string()));
    }
    return ReadFileBytes(out).value_or("<none>");
  }

 private:
  std::string Working() const { return (scratch_ / "cms" / "file.c").string(); }
  // The clock of both systems: one minute per revision from the first of January; format
  // takes the day, hour and minute.
  std::string Clock(const char* format) const {
    const int minutes = revision_;
    char text[48];
    std::snprintf(text, sizeof text, format, 1 + minutes / 1440, minutes / 60 % 24, minutes % 60);
    return text;
  }

  fs::path scratch_;
  ScriptedHost host_;
  CmsSession session_;
  int revision_ = 0;
};

}  // namespace
}  // namespace mirel

int main(int argc, char** argv) {
  using namespace mirel;
  if (argc < 2) {
    std::fprintf(stderr, "usage: cms_history_bench VERSIONS_DIR [REVISION...]\n");
    return 2;
  }
  std::vector<fs::path> versions;
  for (const auto& e : fs::directory_iterator(argv[1]))
    if (e.is_regular_file()) versions.push_back(e.path());
  std::sort(versions.begin(), versions.end());
  std::vector<int> chosen;
  for (int i = 2; i < argc; ++i) chosen.push_back(std::atoi(argv[i]));
  if (chosen.empty()) chosen = {1, 50, 100, 150, 1000};
  const int count = static_cast<int>(versions.size());
  chosen.erase(std::remove_if(chosen.begin(), chosen.end(), [&](int r) { return r > count; }),
               chosen.end());
  chosen.push_back(count);

  const fs::path scratch = fs::temp_directory_path() / ("cms-history-" + std::to_string(getpid()));
  Replay replay(scratch);
  std::map<int, std::pair<double, double>> puts;
  std::vector<std::string> texts;
  double putOurs = 0, putTheirs = 0;
  for (int r = 1; r <= count; ++r) {
    texts.push_back(ReadFileBytes(versions[r - 1].string()).value_or(""));
    const auto times = replay.Put(texts.back());
    if (times.first < 0 || times.second < 0) {
      std::fprintf(stderr, "put of version %d failed (ours %g, ci %g)\n", r, times.first,
                   times.second);
      return 1;
    }
    putOurs += times.first;
    putTheirs += times.second;
    puts[r] = times;
  }
  int wrong = 0;
  double getOurs = 0, getTheirs = 0;
  std::map<int, std::pair<double, double>> gets;
  for (int r = 1; r <= count; ++r) {
    double ours = 0, theirs = 0;
    if (replay.Get(r, ours, theirs) != texts[r - 1]) ++wrong;
    getOurs += ours;
    getTheirs += theirs;
    gets[r] = {ours, theirs};
  }
  std::printf("%d versions of %s: %d got back wrong\n", count, argv[1], wrong);
  std::printf("%-9s %10s %10s %7s %10s %10s %7s\n", "revision", "put ms", "ci ms", "ratio",
              "get ms", "co ms", "ratio");
  for (int r : chosen) {
    const auto [p, ci] = puts[r];
    const auto [g, co] = gets[r];
    std::printf("%-9d %10.2f %10.2f %7.2f %10.2f %10.2f %7.2f\n", r, p * 1e3, ci * 1e3, p / ci,
                g * 1e3, co * 1e3, g / co);
  }
  std::printf("%-9s %10.0f %10.0f %7.2f %10.0f %10.0f %7.2f\n", "all", putOurs * 1e3,
              putTheirs * 1e3, putOurs / putTheirs, getOurs * 1e3, getTheirs * 1e3,
              getOurs / getTheirs);
  std::printf("archive: ours %ju bytes, RCS %ju bytes\n",
              static_cast<std::uintmax_t>(fs::file_size(scratch / "cms" / "CMS" / "file.c")),
              static_cast<std::uintmax_t>(fs::file_size(scratch / "rcs" / "RCS" / "file.c,v")));
  fs::remove_all(scratch);
  return wrong == 0 ? 0 : 1;
}
