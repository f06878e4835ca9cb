#pragma once
// Results of reading and writing files, and the one buffer size both use.

namespace mirel {

enum FileStatus {
  kFileOk = 0,  // written, or a line was read
  kFileOpenFailed = 1,
  kFileEnd = 2,     // the whole file was read
  kFileFailed = 3,  // open for writing, read or write failure
  kFileNoMemory = 4,
};

constexpr int kFileBufferSize = 150000;

}  // namespace mirel
