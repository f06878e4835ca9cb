/*
 * Writes a new CMS archive as a mkstemp file in the archive's directory, flushes and closes it
 * through DiskOps, then renames it over the old archive and flushes the directory. Each
 * report.Error throws, so every later step runs only when all earlier steps succeeded.
 */
#include "cms/cms_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <vector>

#include "cms/cms_report.h"
#include "cms/text_mode.h"
#include "shell/catalogue.h"

namespace mirel {

ssize_t DiskOps::Write(int fd, const void* data, size_t size) { return ::write(fd, data, size); }
int DiskOps::Sync(int fd) { return ::fsync(fd); }
int DiskOps::Close(int fd) { return ::close(fd); }
int DiskOps::Rename(const char* from, const char* to) { return std::rename(from, to); }

DiskOps& RealDisk() {
  static DiskOps disk;
  return disk;
}

namespace {

// Loops because one write may take fewer bytes than asked; a zero or negative return counts as a
// failure, so the loop cannot spin forever.
bool WriteAll(DiskOps& disk, int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = disk.Write(fd, bytes.data() + done, bytes.size() - done);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

void ReplaceCmsFile(CmsReport& report, const std::string& cmsFile, std::string_view text,
                    DiskOps& disk) {
  std::filesystem::path dir = std::filesystem::path(cmsFile).parent_path();
  if (dir.empty()) dir = ".";
  // The temporary file shares the archive's directory so the rename stays on one file system;
  // mkstemp rewrites the XXXXXX in place, which is why it gets a writable, terminated buffer.
  std::string pattern = (dir / "_cms_new_XXXXXX").string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  const std::string temp(name.data());
  if (fd < 0) report.Error(FormatText(102, temp.c_str()));
  // The archive keeps the permissions it had.
  struct stat old {};
  // Only the permission bits are copied; a first archive, with no old file to stat, gets 0644.
  fchmod(fd, ::stat(cmsFile.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);

  bool ok = WriteAll(disk, fd, ToDiskText(text));
  // Sync and close are called even after a failed write, so the descriptor is closed on every
  // path.
  ok = disk.Sync(fd) == 0 && ok;
  ok = disk.Close(fd) == 0 && ok;
  if (!ok) {
    std::remove(temp.c_str());
    report.Error(Text(141));
  }
  if (disk.Rename(temp.c_str(), cmsFile.c_str()) != 0)
    report.Error(FormatText(20, cmsFile.c_str(), temp.c_str()));
  // Make the rename itself durable; the archive is already whole either way.
  int dirFd = open(dir.c_str(), O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
}

}  // namespace mirel
