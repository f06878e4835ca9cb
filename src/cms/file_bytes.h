#pragma once
// Whole files as bytes, as they lie on disk.
#include <optional>
#include <string>

namespace mirel {

std::optional<std::string> ReadFileBytes(const std::string& path);
bool WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace mirel
