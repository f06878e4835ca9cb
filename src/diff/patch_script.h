#pragma once
// Patch scripts: an edit script, the line "@", and the checksums of the two files. Written by
// Compare with generatePatch; applied here.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace mirel {

// "@\n%10ld %10ld\n"; 0 stands for "do not check".
std::string PatchTrailer(std::uint32_t sourceSum, std::uint32_t resultSum);

struct PatchSums {
  long source = 0;
  long result = 0;
};
// The numbers of the trailer: the last line, after the line "@"; 0 and 0 without a trailer.
PatchSums ReadPatchSums(std::string_view patch);

// Apply patch script: builds result from source. A differing source checksum asks 415 first; a
// differing result checksum shows 414 and nothing is written. The result replaces its file
// whole (it may be the source). 1 on success, else 0.
int ApplyPatchScript(Host& host, const std::string& patch, const std::string& source,
                     const std::string& result);

}  // namespace mirel
