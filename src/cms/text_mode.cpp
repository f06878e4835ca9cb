#include "cms/text_mode.h"

namespace mirel {

std::string FromDiskText(std::string_view disk) {
  std::string out;
  out.reserve(disk.size());
  // Whole runs up to each CR LF are copied at once; the CR is left out.
  for (size_t start = 0;;) {
    size_t cr = disk.find("\r\n", start);
    if (cr == std::string_view::npos) {
      out.append(disk.substr(start));
      return out;
    }
    out.append(disk.substr(start, cr - start));
    start = cr + 1;
  }
}

std::string ToDiskText(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 16);
  for (size_t start = 0;;) {
    size_t lf = text.find('\n', start);
    if (lf == std::string_view::npos) {
      out.append(text.substr(start));
      return out;
    }
    out.append(text.substr(start, lf - start));
    out += "\r\n";
    start = lf + 1;
  }
}

}  // namespace mirel
