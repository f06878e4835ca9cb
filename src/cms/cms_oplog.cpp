#include "cms/cms_oplog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "cms/cms_records.h"
#include "cms/cms_report.h"
#include "cms/revision_number.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"

namespace mirel {

namespace {
constexpr int kLockTries = 50;

bool AppendToFile(const std::string& path, const std::string& line) {
  std::FILE* f = std::fopen(path.c_str(), "ab");
  if (!f) return false;
  const bool written = std::fwrite(line.data(), 1, line.size(), f) == line.size();
  return std::fclose(f) == 0 && written;
}
}  // namespace

std::string LogFilePath(const std::string& cmsDirectory) {
  return (std::filesystem::path(cmsDirectory) / "LOGFILE.LOG").string();
}

std::string LogLockPath(const std::string& cmsDirectory) {
  return (std::filesystem::path(cmsDirectory) / "_LOGFILE.LO_").string();
}

bool AppendLogLine(CmsReport& report, const std::string& cmsDirectory, std::string line) {
  const std::string lock = LogLockPath(cmsDirectory);
  int fd = -1;
  for (int i = 0; i < kLockTries && fd < 0; ++i)
    fd = open(lock.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    report.Show(Text(148));
    return false;
  }
  close(fd);
  if (line.empty() || line.back() != '\n') line += '\n';
  // The log is a text file of a shared directory: CR LF like the CMS files.
  line.insert(line.size() - 1, "\r");
  const bool written = AppendToFile(LogFilePath(cmsDirectory), line);
  std::remove(lock.c_str());
  return written;
}

std::string RevisionLogLine(const std::string& command, const CmsHeader& header,
                            const std::vector<RevisionNode*>& path, const std::string& user,
                            const std::string& cmsFile) {
  int trunk = 0, branch = 0;
  for (const RevisionNode* n : path) (FieldCount(n->number) == 2 ? trunk : branch)++;
  const RevisionNode* revision = path.empty() ? nullptr : path.back();
  const int total = static_cast<int>(RevisionsInRecordOrder(header).size());
  std::string line = FormatText(150, command.c_str(), revision ? revision->number.c_str() : "",
                                trunk, branch, total, revision ? revision->date.c_str() : "",
                                DateTimeText().c_str(), user.c_str(),
                                std::filesystem::path(cmsFile).filename().string().c_str());
  return line;
}

}  // namespace mirel
