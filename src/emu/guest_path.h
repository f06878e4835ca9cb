#pragma once
// The one rule by which a program's Windows paths name files here, and back:
//   - "\" and "/" both separate names;
//   - a drive with a separator after it ("C:\dir\f", "d:/f") starts at the root of this system:
//     every drive letter is the same root;
//   - a separator first ("\dir\f") also starts at the root;
//   - anything else, a drive without a separator after it ("C:f") included, is relative to the
//     program's current directory;
//   - "NUL" (any case, with or without an extension) is the null device.
// Paths handed to the program (module file names, the current directory) have drive "C:" and
// "\" separators, so a program that takes them apart and puts them together again gets back a
// name that this rule maps onto the same file.
#include <string>

namespace mirel::emu {

std::string HostPath(const std::string& guestPath, const std::string& currentDirectory);
std::string GuestPath(const std::string& hostPath);

}  // namespace mirel::emu
