#include "diff/text_lines.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/paths.h"

namespace mirel {

TextLines SplitLines(std::string_view bytes) {
  TextLines text;
  text.lines.reserve(static_cast<size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string_view::npos) {
      text.lines.push_back(bytes.substr(start));
      text.finalLineEnd = false;
      break;
    }
    text.lines.push_back(bytes.substr(start, end - start));
    start = end + 1;
  }
  return text;
}

TextLines LinesOf(const std::vector<std::string>& lines, bool finalLineEnd) {
  TextLines text;
  text.lines.assign(lines.begin(), lines.end());
  text.finalLineEnd = finalLineEnd || lines.empty();
  return text;
}

std::optional<std::string> ReadFileBytes(const std::string& name) {
  std::error_code error;
  if (std::filesystem::is_directory(name, error)) return std::nullopt;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(name.c_str(), "rb"), std::fclose);
  if (!file) return std::nullopt;
  // The size is only a first guess: files such as pipes or /proc entries say 0 and still have
  // bytes, others may grow while they are read.
  std::string bytes;
  std::uintmax_t size = std::filesystem::file_size(name, error);
  if (!error && size > 0) {
    bytes.resize(static_cast<size_t>(size));
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file.get()));
  }
  char chunk[65536];
  for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file.get())) > 0;) bytes.append(chunk, n);
  if (std::ferror(file.get())) return std::nullopt;
  return bytes;
}

bool WriteFileBytes(const std::string& name, std::string_view bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

bool ReplaceFileBytes(const std::string& name, std::string_view bytes) {
  const std::filesystem::path path(name);
  const std::string dir = path.has_parent_path() ? path.parent_path().string() : ".";
  const std::string temp = MakeTempFile(dir, "." + path.filename().string() + ".");
  if (temp.empty()) return false;
  struct stat old {};
  chmod(temp.c_str(), stat(name.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0644);
  if (!WriteFileBytes(temp, bytes) || std::rename(temp.c_str(), name.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace mirel
