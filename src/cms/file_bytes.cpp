/*
 * Reads and writes whole files in binary mode, so no line ends are translated and the bytes come
 * back exactly as stored.
 */
#include "cms/file_bytes.h"

#include <fstream>
#include <iterator>

namespace mirel {

std::optional<std::string> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file is the normal way out of the loop; only a read error gives
  // nothing.
  if (in.bad()) return std::nullopt;
  return bytes;
}

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  return static_cast<bool>(out);
}

}  // namespace mirel
