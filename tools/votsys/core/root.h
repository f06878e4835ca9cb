#pragma once
// Where the compiler system lives: every tool sits in <root>/bin, the headers in
// <root>/include and the libraries in <root>/lib.
#include <string>

namespace mirel::votsys {

// The compiler root of the running tool: the directory above the one that holds it.
std::string CompilerRoot();

// The MinGW-w64 i686 programs that do the real work, by the names Debian installs.
inline constexpr const char* kGcc = "i686-w64-mingw32-gcc";
inline constexpr const char* kAr = "i686-w64-mingw32-ar";
inline constexpr const char* kNm = "i686-w64-mingw32-nm";
inline constexpr const char* kWindres = "i686-w64-mingw32-windres";
inline constexpr const char* kDlltool = "i686-w64-mingw32-dlltool";
inline constexpr const char* kObjcopy = "i686-w64-mingw32-objcopy";

}  // namespace mirel::votsys
