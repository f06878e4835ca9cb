/*
 * Implements scanf for the guest. Scanner reads characters from a ScanSource, counts those
 * consumed for %n, notes when input ends, and takes destination pointers from the guest's argument
 * list, 4 bytes each. ScanGuest walks the format. Whitespace skips input whitespace, literal
 * characters must match, and each conversion collects a token with Take and its own accept rule,
 * then converts it and writes it to guest memory. It returns the number of assignments, or -1 when
 * input ended before any conversion succeeded.
 */
#include "emu/guest_scan.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "emu/machine.h"

namespace mirel::emu {
namespace {

constexpr int kEnd = -1;
// The width used when a conversion gives none, and the limit on a written width.
constexpr int kMaxToken = 4096;

class Scanner {
 public:
  Scanner(Machine& m, ScanSource& source, uint32_t args) : m_(m), in_(source), args_(args) {}

  int Get() {
    int c = in_.get();
    // consumed_ counts characters taken and not given back. Unget ignores kEnd, so an end is never
    // counted or pushed back.
    if (c != kEnd) ++consumed_;
    else ended_ = true;
    return c;
  }
  void Unget(int c) {
    if (c == kEnd) return;
    in_.unget(c);
    --consumed_;
  }
  void SkipSpace() {
    int c;
    // Stops at the first non-space or at the end, and gives the non-space back.
    while ((c = Get()) != kEnd && std::isspace(c)) {
    }
    Unget(c);
  }
  // Characters while accept says yes, at most width of them.
  template <typename F>
  std::string Take(int width, F accept) {
    std::string s;
    int c;
    // The width is checked before reading, so no character beyond it is taken from the source.
    while (static_cast<int>(s.size()) < width && (c = Get()) != kEnd) {
      if (!accept(c, s)) {
        Unget(c);
        break;
      }
      s.push_back(static_cast<char>(c));
    }
    return s;
  }
  uint32_t NextPointer() {
    uint32_t p = m_.U32(args_);
    args_ += 4;
    return p;
  }

  Machine& m_;
  ScanSource& in_;
  uint32_t args_;
  int consumed_ = 0;
  bool ended_ = false;
};

// A scanset: single characters and ranges a-z; a '-' first or last stands for itself.
bool InSet(const std::string& set, int c) {
  for (size_t i = 0; i < set.size(); ++i) {
    // A range needs a character on both sides of '-', so in "a-" or "-a" the '-' is literal. With
    // set "a-z0", 'q' falls in the range and '0' matches singly.
    if (i + 2 < set.size() && set[i + 1] == '-') {
      if (c >= static_cast<unsigned char>(set[i]) && c <= static_cast<unsigned char>(set[i + 2]))
        return true;
      i += 2;
    } else if (static_cast<unsigned char>(set[i]) == c) {
      return true;
    }
  }
  return false;
}

bool IsDigitOf(int c, int base) {
  if (base == 16) return std::isxdigit(c);
  if (base == 8) return c >= '0' && c <= '7';
  return std::isdigit(c);
}

}  // namespace

int ScanGuest(Machine& machine, const std::string& format, uint32_t argumentList,
              ScanSource& source) {
  Scanner s(machine, source, argumentList);
  int assigned = 0;
  bool converted = false;
  for (size_t i = 0; i < format.size(); ++i) {
    unsigned char f = static_cast<unsigned char>(format[i]);
    if (std::isspace(f)) {
      s.SkipSpace();
      continue;
    }
    // A literal character, or a '%' that ends the format, must match the next input character; a
    // mismatch is given back and ends the scan.
    if (f != '%' || i + 1 >= format.size()) {
      int c = s.Get();
      if (c != f) {
        s.Unget(c);
        break;
      }
      continue;
    }
    ++i;
    bool suppress = format[i] == '*';
    if (suppress) ++i;
    int width = 0;
    while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
      width = std::min(width * 10 + (format[i++] - '0'), kMaxToken);
    int size = 4;  // bytes stored: h 2, hh 1, ll/I64 8
    bool wide = false;
    // hh stores 1 byte, h 2, and ll or I64 8. l and L only set wide, which picks a double for
    // floating conversions; integers stay 4 bytes.
    while (i < format.size() && std::strchr("hlLI", format[i])) {
      if (format.compare(i, 2, "hh") == 0) size = 1, ++i;
      else if (format[i] == 'h') size = 2;
      else if (format.compare(i, 2, "ll") == 0) size = 8, ++i;
      else if (format.compare(i, 3, "I64") == 0) size = 8, i += 2;
      else if (format[i] == 'l' || format[i] == 'L') wide = true;
      ++i;
    }
    if (i >= format.size()) break;
    char conversion = format[i];
    // %c reads one character by default; the other conversions read up to kMaxToken.
    if (width == 0) width = conversion == 'c' ? 1 : kMaxToken;
    if (conversion == 'n') {
      // %n stores the characters consumed so far and is not counted as an assignment; with '*' it
      // takes no pointer.
      if (!suppress) machine.PutU32(s.NextPointer(), static_cast<uint32_t>(s.consumed_));
      continue;
    }
    // %c and %[ do not skip leading whitespace, unlike the other conversions.
    if (conversion != 'c' && conversion != '[') s.SkipSpace();
    if (conversion == '%') {
      int c = s.Get();
      if (c != '%') {
        s.Unget(c);
        break;
      }
      continue;
    }
    std::string token;
    switch (conversion) {
      case 'd': case 'i': case 'u': case 'x': case 'X': case 'o': {
        int base = conversion == 'x' || conversion == 'X' ? 16 : conversion == 'o' ? 8
                   : conversion == 'i' ? 0 : 10;
        token = s.Take(width, [&](int c, const std::string& t) {
          // A sign is accepted only as the first character. A 'x' right after a single '0' digit
          // switches to hex, so "%x" on "0x1A" takes all four characters and strtoull in base 16
          // gives 26.
          if (t.empty() && (c == '-' || c == '+')) return true;
          size_t digits = t.size() - (!t.empty() && (t[0] == '-' || t[0] == '+'));
          if ((base == 0 || base == 16) && (c == 'x' || c == 'X') && digits == 1 &&
              t.back() == '0') {
            base = 16;
            return true;
          }
          if (base == 0 && digits == 0) base = c == '0' ? 8 : 10;
          return IsDigitOf(c, base == 0 ? 10 : base);
        });
        if (token.empty() || token == "-" || token == "+") break;
        if (!suppress) {
          uint64_t v = static_cast<uint64_t>(std::strtoull(token.c_str(), nullptr, base));
          // A negative token is parsed as signed, and the first size bytes of the 64-bit value are
          // written: on a little-endian host, %hd with "-1" stores 0xFFFF.
          if (token[0] == '-') v = static_cast<uint64_t>(std::strtoll(token.c_str(), nullptr, base));
          machine.Write(s.NextPointer(), &v, static_cast<size_t>(size));
        }
        break;
      }
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A': {
        // Accepts digits and '.', a sign at the start or right after the exponent letter, and one
        // e or E after something else: "1.5e-3x" yields "1.5e-3".
        token = s.Take(width, [](int c, const std::string& t) {
          if (std::isdigit(c) || c == '.') return true;
          if ((c == '-' || c == '+') && (t.empty() || t.back() == 'e' || t.back() == 'E'))
            return true;
          return (c == 'e' || c == 'E') && !t.empty() && t.find_first_of("eE") == std::string::npos;
        });
        // A token without a digit, such as "." or "-", counts as a failed match.
        if (token.empty() || token.find_first_of("0123456789") == std::string::npos) {
          token.clear();
          break;
        }
        if (!suppress) {
          double v = std::strtod(token.c_str(), nullptr);
          // With l or L the value is stored as an 8-byte double; otherwise it is narrowed to a
          // 4-byte float.
          if (wide) {
            machine.Write(s.NextPointer(), &v, 8);
          } else {
            float f32 = static_cast<float>(v);
            machine.Write(s.NextPointer(), &f32, 4);
          }
        }
        break;
      }
      case 's':
        token = s.Take(width, [](int c, const std::string&) { return !std::isspace(c); });
        // %s writes the token together with its terminating NUL.
        if (!token.empty() && !suppress) machine.Write(s.NextPointer(), token.c_str(), token.size() + 1);
        break;
      case 'c':
        token = s.Take(width, [](int, const std::string&) { return true; });
        // %c writes exactly the characters taken, with no NUL.
        if (!token.empty() && !suppress) machine.Write(s.NextPointer(), token.data(), token.size());
        break;
      case '[': {
        size_t j = i + 1;
        bool negate = j < format.size() && format[j] == '^';
        if (negate) ++j;
        size_t start = j;
        // A ']' right after '[' or '[^' belongs to the set: "%[]a]" matches ']' and 'a'.
        if (j < format.size() && format[j] == ']') ++j;
        while (j < format.size() && format[j] != ']') ++j;
        std::string set = format.substr(start, j - start);
        // i is left on the closing ']', or at the end of the format if there is none.
        i = j;
        token = s.Take(width, [&](int c, const std::string&) { return InSet(set, c) != negate; });
        if (!token.empty() && !suppress) machine.Write(s.NextPointer(), token.c_str(), token.size() + 1);
        break;
      }
      default:
        // An unknown conversion ends the scan with the count so far.
        return assigned;
    }
    if (token.empty()) {
      // Input that ended before any conversion succeeded gives -1; any other failed match stops
      // with the count so far.
      if (s.ended_ && !converted) return -1;
      break;
    }
    converted = true;
    if (!suppress) ++assigned;
  }
  return assigned;
}

}  // namespace mirel::emu
