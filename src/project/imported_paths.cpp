/*
 * Maps the paths of an imported project file into its new folder. PortablePath first turns "\"
 * into "/" and drops any drive. MovedBelow then tries to keep a full path's place below the old
 * folder. ConfineImportedPath falls back to the path's last part in the new folder when that
 * fails.
 */
#include "project/imported_paths.h"

#include <cctype>

#include "platform/paths.h"

namespace mirel {

namespace {

// Every "/"-separated part is compared, including an empty last one. The loop runs while start <=
// size, so ".." is also found at the very end: in "a/.." the last part is ".." and returns true.
// After the last part, start becomes size + 1 and the loop ends.
bool HasParentStep(std::string_view path) {
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    if (path.substr(start, end - start) == "..") return true;
    start = end + 1;
  }
  return false;
}

std::string_view WithoutTrailingSlashes(std::string_view path) {
  while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
  return path;
}

}  // namespace

std::string PortablePath(std::string_view path) {
  if (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])))
    path.remove_prefix(2);
  std::string out(path);
  for (char& c : out)
    if (c == '\\') c = '/';
  return out;
}

std::optional<std::string> MovedBelow(std::string_view path, std::string_view oldDir,
                                      std::string_view newDir) {
  std::string p = PortablePath(path), old = PortablePath(oldDir);
  std::string_view from = WithoutTrailingSlashes(old);
  if (p.empty() || p[0] != '/' || from.empty() || from == "/" || p.size() < from.size() ||
      !EqualNoCase(std::string_view(p).substr(0, from.size()), from))
    return std::nullopt;
  std::string_view rest = std::string_view(p).substr(from.size());
  // The match must end at a part boundary. With old folder "/old/x", the path "/old/xy/a.c" leaves
  // "y/a.c", which does not start with "/", so it is not below the old folder.
  if (!rest.empty() && rest[0] != '/') return std::nullopt;
  if (HasParentStep(rest)) return std::nullopt;
  while (!rest.empty() && rest[0] == '/') rest.remove_prefix(1);
  return rest.empty() ? std::string(newDir) : JoinPath(newDir, rest);
}

std::string ConfineImportedPath(std::string_view path, std::string_view oldDir,
                                std::string_view newDir) {
  std::string p = PortablePath(path);
  if (p.empty()) return "";
  if (p[0] != '/' && !HasParentStep(p)) return p;
  if (auto moved = MovedBelow(p, oldDir, newDir)) return *moved;
  std::string last = BaseName(WithoutTrailingSlashes(p));
  if (last.empty() || last == "." || last == ".." || last == "/") return "";
  return JoinPath(newDir, last);
}

}  // namespace mirel
