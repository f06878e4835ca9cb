// The debug information reader on damaged executables. Raw bytes rarely get past the headers,
// so the input edits a well-formed sample instead: each 3 bytes set one byte (a 16-bit offset,
// then the value), and a trailing byte left over cuts the image to that many 16ths.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "debugger/dbginfo.h"
#include "exercise_lookups.h"
#include "platform/scripted_host.h"
#include "sample_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel::debugger;
  static const std::vector<uint8_t> sample = testing::BuildImage(testing::SampleLayout());
  std::vector<uint8_t> image = sample;
  size_t i = 0;
  for (; i + 3 <= size; i += 3) image[(data[i] << 8 | data[i + 1]) % image.size()] = data[i + 2];
  if (i < size) image.resize(image.size() * (data[i] % 16) / 16);
  mirel::ScriptedHost host;
  DebugInfo info(host);
  if (info.LoadImage(ImageFile::FromBytes(image), "fuzz.exe", 0x400000))
    testing::ExerciseLookups(info);
  return 0;
}
