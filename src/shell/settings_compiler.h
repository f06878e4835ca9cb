#pragma once
// The compiler root: found from the program's own path on the first run and kept in the compiler
// system's key "Software\vot\Compiler" ("includepath" and "libpath" below the root).
#include <string>
#include <string_view>

#include "platform/host.h"
#include "platform/registry.h"
#include "shell/settings_store.h"

namespace mirel {

inline constexpr const char* kCompilerKey = "Software\\vot\\Compiler";
inline constexpr const char* kIncludePathValue = "includepath";
inline constexpr const char* kLibraryPathValue = "libpath";

// The directory of the program without a trailing "/bin" (any case); the current directory when
// the path names no directory. Absolute; "" when nothing is known.
std::string GuessCompilerRoot(std::string_view programPath, std::string_view currentDir);
// A compiler root has "include/windows.h" below it.
bool IsCompilerRoot(const std::string& root);
// The guess when it is a compiler root, else the directory the user chooses (messages 93, 94);
// "" when cancelled or when the choice has no "include/windows.h" (reported with 4036).
std::string DiscoverCompilerRoot(Host& host, const ProgramLocation& where);
// Writes the compiler's key for root. 1, or 0 after reporting.
int WriteCompilerKey(Registry& registry, Host& host, const std::string& root);
// The compiler's key exists (whatever it holds).
bool HasCompilerKey(Registry& registry);
// The directory above "includepath"; "" after reporting 3963 when it has no separator.
std::string CompilerRootFromRegistry(Registry& registry, Host& host);

}  // namespace mirel
