/*
 * Loads a whole image file into a byte vector owned by an ImageFile. Open fills failure with why
 * it returned null, and FromBytes wraps bytes already in memory.
 */
#include "debugger/image_file.h"

#include <fstream>

namespace mirel::debugger {

std::unique_ptr<ImageFile> ImageFile::Open(const std::string& path, Failure& failure) {
  failure = Failure::None;
  // Opening positioned at the end lets tellg give the file size at once.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    failure = Failure::Open;
    return nullptr;
  }
  std::streamoff size = in.tellg();
  // tellg gives -1 when the position cannot be told.
  if (size < 0) {
    failure = Failure::Read;
    return nullptr;
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) {
    failure = Failure::Read;
    return nullptr;
  }
  return FromBytes(std::move(bytes));
}

std::unique_ptr<ImageFile> ImageFile::FromBytes(std::vector<uint8_t> bytes) {
  auto file = std::make_unique<ImageFile>();
  file->bytes_ = std::move(bytes);
  return file;
}

}  // namespace mirel::debugger
