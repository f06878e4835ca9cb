#pragma once
// An executable or DLL held in memory for as long as its debug information is in use.
// The whole file is read in rather than mapped: a file that shrinks under a mapping faults the
// reader, a copy cannot.
#include <memory>
#include <string>
#include <vector>

#include "debugger/byte_reader.h"

namespace mirel::debugger {

class ImageFile {
 public:
  // Open: the file cannot be opened; Read: it opened but its bytes could not all be read.
  enum class Failure { None, Open, Read };

  static std::unique_ptr<ImageFile> Open(const std::string& path, Failure& failure);
  static std::unique_ptr<ImageFile> FromBytes(std::vector<uint8_t> bytes);

  ByteSpan Bytes() const { return ByteSpan(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace mirel::debugger
