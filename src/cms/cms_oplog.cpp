#include "cms/cms_oplog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "cms/cms_records.h"
#include "cms/cms_report.h"
#include "cms/cms_texts.h"
#include "cms/revision_number.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"

namespace mirel {

namespace {
constexpr int kLockTries = 50;
// Writing one line takes milliseconds: a lock this old was left behind.
constexpr int kStaleSeconds = 60;

bool AppendToFile(const std::string& path, const std::string& line) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  return std::fclose(f) == 0 && written;
}

std::string HostName() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name;
}

// Why the lock file is stale, or nothing while its writer may still be at work. The lock holds
// "pid host" of its writer; a lock left by an older writer is empty and only its age tells.
std::optional<std::string> StaleLock(const std::string& lock) {
  struct stat st {};
  if (stat(lock.c_str(), &st) != 0) return std::nullopt;
  if (std::time(nullptr) - st.st_mtime > kStaleSeconds)
    return Format(cms_texts::kLockTooOld, kStaleSeconds);
  const std::string owner = ReadFileBytes(lock).value_or("");
  char host[256] = {};
  long pid = 0;
  if (std::sscanf(owner.c_str(), "%ld %255s", &pid, host) == 2 && pid > 0 &&
      host == HostName() && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
    return Format(cms_texts::kLockOwnerGone, pid);
  return std::nullopt;
}

// Takes the lock file, breaking a stale one once. Returns the descriptor, or -1 with errno.
int TakeLogLock(CmsReport& report, const std::string& lock) {
  bool broken = false;
  for (int i = 0; i < kLockTries; ++i) {
    const int fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
    if (broken) continue;
    if (auto why = StaleLock(lock); why && std::remove(lock.c_str()) == 0) {
      broken = true;
      report.Show(Format(cms_texts::kStaleLogLock, lock.c_str(), why->c_str()));
    }
  }
  errno = EEXIST;
  return -1;
}

}  // namespace

std::string EscapeLogText(std::string_view text, bool spaces) {
  std::string out;
  for (unsigned char c : text) {
    if (c == '\n') out += "\\n";
    else if (c == '\r') out += "\\r";
    else if (c < ' ' || c == 127 || (spaces && c == ' ')) out += Format("\\x%02X", c);
    else out += static_cast<char>(c);
  }
  return out;
}

std::string LogFilePath(const std::string& cmsDirectory) {
  return (std::filesystem::path(cmsDirectory) / "LOGFILE.LOG").string();
}

std::string LogLockPath(const std::string& cmsDirectory) {
  return (std::filesystem::path(cmsDirectory) / "_LOGFILE.LO_").string();
}

bool AppendLogLine(CmsReport& report, const std::string& cmsDirectory, std::string line) {
  std::error_code ec;
  if (!std::filesystem::is_directory(cmsDirectory, ec)) return false;  // no log to keep yet
  const std::string lock = LogLockPath(cmsDirectory), log = LogFilePath(cmsDirectory);
  const int fd = TakeLogLock(report, lock);
  if (fd < 0) {
    const int error = errno;
    report.Show(error == EEXIST ? std::string(Text(148))
                                : Format(cms_texts::kLogNotWritable, log.c_str(),
                                         std::strerror(error)));
    return false;
  }
  const std::string owner = Format("%ld %s\n", static_cast<long>(getpid()), HostName().c_str());
  // A lock whose owner could not be written is still a lock; only its age can break it.
  [[maybe_unused]] const ssize_t n = write(fd, owner.data(), owner.size());
  close(fd);
  if (!line.empty() && line.back() == '\n') line.pop_back();
  // One operation is one line, whatever its texts hold. CR LF like the CMS files.
  line = EscapeLogText(line, false) + "\r\n";
  const bool written = AppendToFile(log, line);
  const int error = errno;
  std::remove(lock.c_str());
  if (!written) report.Show(Format(cms_texts::kLogNotWritable, log.c_str(), std::strerror(error)));
  return written;
}

std::string RevisionLogLine(const std::string& command, const CmsHeader& header,
                            const std::vector<RevisionNode*>& path, const std::string& user,
                            const std::string& cmsFile) {
  int trunk = 0, branch = 0;
  for (const RevisionNode* n : path) (FieldCount(n->number) == 2 ? trunk : branch)++;
  const RevisionNode* revision = path.empty() ? nullptr : path.back();
  const int total = static_cast<int>(RevisionsInRecordOrder(header).size());
  // Blanks separate the fields: none may hold one.
  auto field = [](const std::string& text) { return EscapeLogText(text, true); };
  return FormatText(150, field(command).c_str(), revision ? revision->number.c_str() : "", trunk,
                    branch, total, revision ? revision->date.c_str() : "",
                    DateTimeText().c_str(), field(user).c_str(),
                    field(std::filesystem::path(cmsFile).filename().string()).c_str());
}

}  // namespace mirel
