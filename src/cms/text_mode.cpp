#include "cms/text_mode.h"

namespace mirel {

std::string FromDiskText(std::string_view disk) {
  std::string out;
  out.reserve(disk.size());
  for (size_t i = 0; i < disk.size(); ++i) {
    if (disk[i] == '\r' && i + 1 < disk.size() && disk[i + 1] == '\n') continue;
    out += disk[i];
  }
  return out;
}

std::string ToDiskText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace mirel
