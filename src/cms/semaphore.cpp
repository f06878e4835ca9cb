/*
 * Holds a CMS file's semaphore file for the life of a SemaphoreClaim. The constructor either only
 * checks that no such file exists or creates one exclusively and writes the user, CMS file and
 * time into it, and the destructor deletes only a file this claim created.
 */
#include "cms/semaphore.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "cms/cms_names.h"
#include "cms/cms_report.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"

namespace mirel {

SemaphoreClaim::SemaphoreClaim(CmsReport& report, std::string cmsFile, const std::string& user,
                               bool create)
    : report_(report), cmsFile_(std::move(cmsFile)), path_(SemaphoreFilePath(cmsFile_)) {
  if (!create) {
    // Without create nothing is made, so created_ stays false and the destructor removes nothing.
    if (access(path_.c_str(), F_OK) == 0) report_.Error(FormatText(55, cmsFile_.c_str()));
    return;
  }
  int fd = open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  if (fd < 0) {
    // An existing file gives 55; any other open failure gives 56.
    if (errno == EEXIST) report_.Error(FormatText(55, cmsFile_.c_str()));
    report_.Error(FormatText(56, path_.c_str()));
  }
  const std::string line =
      Format("%s|%s|%s\r\n", user.c_str(), cmsFile_.c_str(), DateTimeText().c_str());
  const bool written = write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size());
  close(fd);
  if (!written) {
    std::remove(path_.c_str());  // the destructor of a claim that never was does not run
    report_.Error(FormatText(56, path_.c_str()));
  }
  created_ = true;
}

SemaphoreClaim::~SemaphoreClaim() {
  if (created_ && std::remove(path_.c_str()) != 0)
    report_.Warning(FormatText(57, cmsFile_.c_str()));
}

}  // namespace mirel
