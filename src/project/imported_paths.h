#pragma once
// Where the paths of a project file from elsewhere land. One rule for all of them, so that an
// imported project reads and writes nothing outside the folder of its project file:
// - a Windows path is read with "/" for each "\" and without its drive ("c:\old\x.c" is
//   "/old/x.c");
// - a path below the old project folder keeps its place below the new one (compared ignoring
//   case, as the old system did);
// - a relative path without ".." stays as it is (it is taken in a folder that is itself moved);
// - any other path keeps only its last part, in the new folder ("/etc/passwd" becomes
//   "<new folder>/passwd").
// Include directories are only read from, and the compiler's own lies outside every project:
// those below the old folder move, the others stay as they are.
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

// "\" made "/" and a leading drive ("c:") dropped.
std::string PortablePath(std::string_view path);

// A full path below the old folder at its place below the new one; nothing for any other path.
std::optional<std::string> MovedBelow(std::string_view path, std::string_view oldDir,
                                      std::string_view newDir);

// The path placed by the rule above; "" when the path is empty or leaves no usable last part.
std::string ConfineImportedPath(std::string_view path, std::string_view oldDir,
                                std::string_view newDir);

}  // namespace mirel
