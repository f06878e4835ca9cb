#pragma once
// File names as the IDE uses them: full paths joined with the platform separator, compared
// without regard to case where a person typed or sees them.
#include <cstdint>
#include <string>
#include <string_view>

namespace mirel {

std::string JoinPath(std::string_view dir, std::string_view name);
// Absolute and lexically normal (no "." or ".." parts); a name in double quotes loses them.
std::string AbsolutePath(std::string_view name);
// The part after the last separator.
std::string BaseName(std::string_view path);
// The directory part, without a trailing separator ("" when there is none).
std::string DirName(std::string_view path);
// The extension after the last "." of the base name, without the dot ("" when none).
std::string Extension(std::string_view path);
// Case-insensitive (ASCII) comparison: <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }
std::string ToLower(std::string_view s);

// Modification time in nanoseconds since the epoch; 0 when the file does not exist.
std::int64_t FileTime(const std::string& path);
bool FileExists(const std::string& path);
bool IsDirectory(const std::string& path);
// Creates a new empty file with a unique name in dir (mkstemp); "" on failure.
std::string MakeTempFile(const std::string& dir, std::string_view prefix);

}  // namespace mirel
