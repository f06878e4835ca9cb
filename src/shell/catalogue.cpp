/*
 * Looks message texts up by id with a linear scan of the catalogue rows, and formats texts
 * printf-style into std::string.
 */
#include "shell/catalogue.h"

#include <cstdarg>
#include <cstdio>

namespace mirel {

const char* Text(unsigned id) {
  for (const auto& row : CatalogueRows())
    if (row.id == id && id != 0) return row.text;
  return "";
}

static std::string VFormat(const char* format, va_list args) {
  va_list copy;
  va_copy(copy, args);
  // A first vsnprintf on a copy of the argument list measures the text, because a va_list can be
  // walked only once. A length of 0 or an error gives "". For "%d" with 42 the buffer is 3 bytes,
  // then trimmed to 2.
  int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return "";
  std::string out(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(out.data(), out.size(), format, args);
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Format(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string out = VFormat(format, args);
  va_end(args);
  return out;
}

std::string FormatText(unsigned id, ...) {
  va_list args;
  va_start(args, id);
  std::string out = VFormat(Text(id), args);
  va_end(args);
  return out;
}

}  // namespace mirel
