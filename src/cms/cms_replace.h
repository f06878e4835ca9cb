#pragma once
// Putting a new CMS file in place of the old one. We never copy over the old archive: the new
// text goes to a temporary file in the CMS directory, is flushed to the disk, and is renamed
// over the old one, so a crash or a full disk leaves the old archive or the new one.
#include <sys/types.h>

#include <string>
#include <string_view>

namespace mirel {

class CmsReport;

// The file calls of the replacement, so tests can make each one fail in turn.
class DiskOps {
 public:
  virtual ~DiskOps() = default;
  virtual ssize_t Write(int fd, const void* data, size_t size);
  virtual int Sync(int fd);
  virtual int Close(int fd);
  virtual int Rename(const char* from, const char* to);
};

DiskOps& RealDisk();

// text has LF line ends and is written with CR LF. A failed create ends the operation with 102;
// a failed write, flush or close with 141 (the temporary file removed, the old archive as it
// was); a failed rename with 20, which names the temporary file that keeps the new content.
void ReplaceCmsFile(CmsReport& report, const std::string& cmsFile, std::string_view text,
                    DiskOps& disk = RealDisk());

}  // namespace mirel
