/*
 * Maps the guest's Windows paths to host paths and back. HostPath drops any drive letter, turns
 * NUL into /dev/null and converts backslashes. It then returns a path that starts at the root as
 * it is, and joins any other path to the current directory. GuestPath prefixes "C:" and turns
 * slashes into backslashes.
 */
#include "emu/guest_path.h"

#include <cctype>

namespace mirel::emu {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool IsNullDevice(const std::string& name) {
  // The stem is everything before the first dot, so "nul.txt" and "NUL" match but "nul2" does not.
  std::string stem = name.substr(0, name.find('.'));
  if (stem.size() != 3) return false;
  for (size_t i = 0; i < 3; ++i)
    if (std::toupper(static_cast<unsigned char>(stem[i])) != "NUL"[i]) return false;
  return true;
}

}  // namespace

std::string HostPath(const std::string& guestPath, const std::string& currentDirectory) {
  std::string rest = guestPath;
  bool hasDrive = rest.size() >= 2 && std::isalpha(static_cast<unsigned char>(rest[0])) &&
                  rest[1] == ':';
  if (hasDrive) rest.erase(0, 2);
  // The check comes after the drive is dropped and before separators change: "C:NUL" is the null
  // device, while "C:\NUL" has the 4-character stem "\NUL" and is not.
  if (IsNullDevice(rest)) return "/dev/null";
  for (char& c : rest)
    if (c == '\\') c = '/';
  if (!rest.empty() && IsSeparator(rest[0])) return rest;
  // A bare drive such as "C:", or an empty path, names the current directory itself.
  if (rest.empty()) return currentDirectory;
  std::string base = currentDirectory;
  if (base.empty() || base.back() != '/') base.push_back('/');
  // "C:f\g" with current directory "/home/u" becomes "/home/u/f/g".
  return base + rest;
}

std::string GuestPath(const std::string& hostPath) {
  std::string guest = "C:";
  for (char c : hostPath) guest.push_back(c == '/' ? '\\' : c);
  // An empty host path gives "C:\" rather than a bare "C:", which HostPath would read as the
  // current directory.
  if (guest == "C:") guest += "\\";
  return guest;
}

}  // namespace mirel::emu
