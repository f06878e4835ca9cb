/*
 * Converts binary working files to and from uuencoded text. IsBinaryWorkingFile picks them by
 * extension, UuEncode and UuDecode do the conversion, and DecodeRetrievedFile replaces a retrieved
 * file's contents with the decoded bytes.
 */
#include "cms/uuencode.h"

#include <strings.h>

#include <array>
#include <filesystem>

#include "cms/cms_report.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"

namespace mirel {

bool IsBinaryWorkingFile(std::string_view name) {
  const std::string ext = std::filesystem::path(name).extension().string();
  if (ext.empty()) return false;
  // The extension includes its dot, so the comparison starts one character in.
  for (const char* known : {"O", "OBJ", "RES", "ICO", "CUR", "BMP", "GIF", "LZH", "EXE", "COM"})
    if (strcasecmp(ext.c_str() + 1, known) == 0) return true;
  return false;
}

std::string UueFileName(std::string_view name) {
  return std::filesystem::path(name).replace_extension("UUE").string();
}

namespace {

// A zero value is written as a backquote rather than a space; the decoder masks to six bits, so
// both read back as 0.
char Sixbits(unsigned v) { return v == 0 ? '`' : static_cast<char>(v + 32); }

}  // namespace

std::string UuEncode(std::string_view bytes, std::string_view name) {
  std::string out = "\r\nbegin 0666 ";
  out += name;
  out += "\r\n";
  std::array<unsigned char, 45> buffer{};
  for (size_t at = 0; at < bytes.size(); at += buffer.size()) {
    const size_t n = std::min(buffer.size(), bytes.size() - at);
    std::copy_n(bytes.begin() + at, n, buffer.begin());
    // Each line starts with its byte count as one character: 45 gives 'M'.
    out += Sixbits(static_cast<unsigned>(n));
    // Three bytes become four characters; with n = 44 the group still reads buffer[44], inside the
    // 45-byte buffer.
    for (size_t i = 0; i < n; i += 3) {
      const unsigned a = buffer[i], b = buffer[i + 1], c = buffer[i + 2];
      out += Sixbits(a >> 2);
      out += Sixbits(((a << 4) | (b >> 4)) & 63);
      out += Sixbits(((b << 2) | (c >> 6)) & 63);
      out += Sixbits(c & 63);
    }
    out += "\r\n";
  }
  out += "`\r\nend\r\n";
  return out;
}

std::optional<std::string> UuDecode(std::string_view text) {
  std::string out;
  bool begun = false;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string line;
    for (size_t i = start; i < end; ++i)
      if (text[i] != '\r') line += text[i];
    start = end + 1;
    if (!begun) {
      // Lines up to and including the first one starting with "begin" are skipped.
      begun = line.rfind("begin", 0) == 0;
      continue;
    }
    if (line == "end") return out;
    auto value = [&](size_t i) -> unsigned {
      return i < line.size() ? (static_cast<unsigned char>(line[i]) - 32u) & 63u : 0u;
    };
    const unsigned length = value(0);
    // A zero count, such as the backquote line written before "end", also ends the data.
    if (length == 0) return out;
    std::string group;
    // Decodes whole groups of four characters and keeps only length bytes of them, so padding is
    // dropped; characters missing from a short line read as 0.
    for (size_t i = 1; group.size() < length; i += 4) {
      const unsigned a = value(i), b = value(i + 1), c = value(i + 2), d = value(i + 3);
      group += static_cast<char>((a << 2) | (b >> 4));
      group += static_cast<char>(((b << 4) | (c >> 2)) & 0xFF);
      group += static_cast<char>(((c << 6) | d) & 0xFF);
    }
    out.append(group, 0, length);
  }
  return std::nullopt;
}

bool DecodeRetrievedFile(CmsReport& report, const std::string& path) {
  auto text = ReadFileBytes(path);
  // An unreadable file and undecodable text both give 156, and the file is not written.
  auto decoded = text ? UuDecode(*text) : std::nullopt;
  if (!decoded) {
    report.Box(Text(156));
    return false;
  }
  return WriteFileBytes(path, *decoded);
}

}  // namespace mirel
