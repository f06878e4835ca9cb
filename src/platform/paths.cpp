/*
 * Text helpers for '/'-separated paths, plus thin wrappers over stat and mkstemp. AbsolutePath
 * also uses the current directory, and the rest work on the strings alone.
 */
#include "platform/paths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <vector>

namespace mirel {

namespace fs = std::filesystem;

std::string JoinPath(std::string_view dir, std::string_view name) {
  // An empty dir gives the name alone, with no leading separator.
  if (dir.empty()) return std::string(name);
  std::string out(dir);
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

std::string AbsolutePath(std::string_view name) {
  // Strips the quotes only when both ends have one: "\"a b\"" gives a b, while a lone quote
  // character stays as it is.
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"')
    name = name.substr(1, name.size() - 2);
  // With an error code, a failure yields an empty path instead of throwing, so the result is then
  // "".
  std::error_code ec;
  fs::path p = fs::absolute(fs::path(std::string(name)), ec);
  std::string out = p.lexically_normal().string();
  // Drops the trailing separator that lexically_normal keeps for "/a/dir/", but keeps the root
  // "/".
  if (out.size() > 1 && out.back() == '/') out.pop_back();
  return out;
}

std::string BaseName(std::string_view path) {
  auto slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string DirName(std::string_view path) {
  auto slash = path.find_last_of('/');
  if (slash == std::string_view::npos) return "";
  // "/etc" gives "/", "a/b" gives "a", and "name" gives "".
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string Extension(std::string_view path) {
  std::string base = BaseName(path);
  auto dot = base.find_last_of('.');
  // Works on the base name, so a dot in a directory does not count: "d.x/file" gives "",
  // "x.tar.gz" gives "gz", and ".bashrc" gives "bashrc".
  return dot == std::string::npos ? "" : base.substr(dot + 1);
}

int CompareNoCase(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF.
    int x = std::tolower(static_cast<unsigned char>(a[i]));
    int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  // When one string is a prefix of the other, the shorter sorts first: "ab" before "abc".
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

std::string ToLower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::int64_t FileTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return 0;
  // 2 seconds and 5 nanoseconds give 2000000005.
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::string MakeTempFile(const std::string& dir, std::string_view prefix) {
  std::string pattern = JoinPath(dir.empty() ? "/tmp" : dir, std::string(prefix) + "XXXXXX");
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  int fd = ::mkstemp(buf.data());
  if (fd < 0) return "";
  ::close(fd);
  return std::string(buf.data());
}

}  // namespace mirel
