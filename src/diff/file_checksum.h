#pragma once
// The checksum a patch script records for its two files.
#include <cstdint>
#include <string>
#include <string_view>

namespace mirel {

std::uint32_t Checksum(std::string_view bytes);
// 0 when the file cannot be opened.
std::uint32_t FileChecksum(const std::string& name);

}  // namespace mirel
