// Any bytes as an executable: the reader gives an image or an error, never a bad read.
#include <cstddef>
#include <cstdint>
#include <string>

#include "emu/pe_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  auto image = mirel::emu::ParsePeImage({data, size}, error);
  if (!image && error.empty()) __builtin_trap();
  return 0;
}
