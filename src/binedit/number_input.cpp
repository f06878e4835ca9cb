/*
 * Turns dialog text into numbers: hexadecimal or decimal offsets, and decimal bytes. Bad input is
 * reported through the host's error box and gives an empty optional. ParseDecimal reports nothing
 * itself, so ParseOffset and ParseDecimalByte each show their own message.
 */
#include "binedit/number_input.h"

#include <string>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

std::optional<std::uint64_t> ParseHexNumber(Host& host, std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  std::uint64_t value = 0;
  // Digits run until the first blank, so "1f 20" reads as 0x1f and the rest is ignored; "  1A"
  // gives 26.
  for (; i < text.size() && text[i] != ' '; ++i) {
    char c = text[i];
    int digit = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : -1;
    if (digit < 0) {
      ErrorBox(host, FormatText(4201, std::string(text).c_str()));
      return std::nullopt;
    }
    value = value * 16 + static_cast<unsigned>(digit);
  }
  return value;
}

static std::optional<std::uint64_t> ParseDecimal(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  // An empty or all-blank text is no decimal number.
  if (i == text.size()) return std::nullopt;
  std::uint64_t value = 0;
  for (; i < text.size() && text[i] != ' '; ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    // A value past 2^62 is refused as no number.
    if (value > (1ull << 62)) return std::nullopt;
  }
  return value;
}

std::optional<std::uint64_t> ParseOffset(Host& host, std::string_view text, bool hex) {
  if (hex) return ParseHexNumber(host, text);
  auto v = ParseDecimal(text);
  if (!v) ErrorBox(host, Format("%s: incorrect decimal number", std::string(text).c_str()));
  return v;
}

std::optional<unsigned char> ParseDecimalByte(Host& host, std::string_view text) {
  auto v = ParseDecimal(text);
  // Values of 256 and above, and text that is no decimal number, both give 4202.
  if (!v || *v > 255) {
    ErrorBox(host, 4202);
    return std::nullopt;
  }
  return static_cast<unsigned char>(*v);
}

}  // namespace mirel
