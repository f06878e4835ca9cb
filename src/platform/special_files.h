#pragma once
// Paths that name something other than a regular file.
#include <string>

namespace mirel {

// What a path names when that is there but is no regular file ("a directory", "a device",
// "a FIFO", "a socket"); "" for a regular file or nothing. Reading such a thing as a file would
// block, never end or fail with a misleading message.
std::string SpecialFileKind(const std::string& path);
// "<path> is <kind>, not a file".
std::string NotAFileText(const std::string& path, const std::string& kind);

}  // namespace mirel
