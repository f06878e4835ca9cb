/*
 * Formats printf output for the guest. The loop copies plain characters and, for each conversion,
 * rebuilds a host printf pattern from its flags, width and precision. It then pulls the argument
 * from guest memory through Arguments and formats it with the host snprintf through Printf.
 * Arguments is a cursor over the guest's argument list that advances 4 or 8 bytes per read. Each
 * conversion must therefore consume exactly as many bytes as the guest pushed, or every later
 * argument is misread.
 */
#include "emu/guest_format.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "emu/machine.h"

namespace mirel::emu {
namespace {

class Arguments {
 public:
  Arguments(Machine& m, uint32_t at) : m_(m), at_(at) {}
  uint32_t U32() {
    uint32_t v = m_.U32(at_);
    at_ += 4;
    return v;
  }
  uint64_t U64() {
    uint64_t v;
    m_.Read(at_, &v, 8);
    at_ += 8;
    return v;
  }
  double Double() {
    double v;
    m_.Read(at_, &v, 8);
    at_ += 8;
    return v;
  }

 private:
  Machine& m_;
  uint32_t at_;
};

template <typename T>
std::string Printf(const std::string& pattern, T value) {
  char buffer[512];
  int n = std::snprintf(buffer, sizeof buffer, pattern.c_str(), value);
  if (n < 0) return {};
  if (static_cast<size_t>(n) < sizeof buffer) return std::string(buffer, static_cast<size_t>(n));
  std::string big(static_cast<size_t>(n) + 1, '\0');
  std::snprintf(big.data(), big.size(), pattern.c_str(), value);
  big.resize(static_cast<size_t>(n));
  return big;
}

std::string Narrow(const std::u16string& wide) {
  std::string s;
  // Characters up to 0xFF keep their byte value; anything higher becomes '?'.
  for (char16_t c : wide) s.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  return s;
}

}  // namespace

std::string FormatGuest(Machine& machine, const std::string& format, uint32_t argumentList) {
  Arguments args(machine, argumentList);
  std::string out;
  constexpr int kMaxWidth = 4096;  // a guest cannot make us build gigabytes of padding
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%') {
      out.push_back(format[i]);
      continue;
    }
    std::string pattern = "%", flags;
    size_t j = i + 1;
    while (j < format.size() && std::strchr("-+ #0", format[j])) flags.push_back(format[j++]);
    pattern += flags;
    std::string width;
    auto number = [&]() {
      if (j < format.size() && format[j] == '*') {
        ++j;
        int v = static_cast<int32_t>(args.U32());
        // A '*' width or precision comes from the argument list as a signed 32-bit value, clamped
        // to the range -4096 to 4096.
        pattern += std::to_string(std::clamp(v, -kMaxWidth, kMaxWidth));
        return;
      }
      int v = 0;
      while (j < format.size() && format[j] >= '0' && format[j] <= '9')
        v = std::min(v * 10 + (format[j++] - '0'), kMaxWidth);
      if (v) pattern += std::to_string(v);
    };
    number();
    // The width text without the flags, kept for %p, which builds its own pattern without the
    // precision.
    width = pattern.substr(1 + flags.size());
    if (j < format.size() && format[j] == '.') {
      pattern.push_back('.');
      ++j;
      number();
    }
    // Length: h, hh, l, ll, L, I64, I32, I, w, z, j, t.
    bool wide64 = false, longForm = false, shortForm = false;
    // Length modifiers are consumed in any order. Only ll and I64 (64-bit), l and w (long form)
    // and h (short form) change what is read; I32, L, I, z, j and t leave the argument at 32 bits.
    for (bool more = true; more && j < format.size();) {
      char c = format[j];
      if (c == 'l' && j + 1 < format.size() && format[j + 1] == 'l') wide64 = true, j += 2;
      else if (c == 'I' && format.compare(j, 3, "I64") == 0) wide64 = true, j += 3;
      else if (c == 'I' && format.compare(j, 3, "I32") == 0) j += 3;
      else if (c == 'l' || c == 'w') longForm = true, ++j;
      else if (c == 'h') shortForm = true, ++j;
      else if (c == 'L' || c == 'I' || c == 'z' || c == 'j' || c == 't') ++j;
      else more = false;
    }
    // A format that ends inside a conversion stops the output there, and the partial conversion is
    // dropped.
    if (j >= format.size()) break;
    char conversion = format[j];
    // i is left on the conversion character, so the loop's ++i steps past it.
    i = j;
    switch (conversion) {
      case '%':
        out.push_back('%');
        break;
      case 'd':
      case 'i':
        if (wide64) out += Printf(pattern + "lld", static_cast<long long>(args.U64()));
        else if (shortForm) out += Printf(pattern + "d", static_cast<int16_t>(args.U32()));
        else out += Printf(pattern + "d", static_cast<int32_t>(args.U32()));
        break;
      case 'u':
      case 'x':
      case 'X':
      case 'o':
        if (wide64) {
          out += Printf(pattern + "ll" + conversion, static_cast<unsigned long long>(args.U64()));
        } else {
          uint32_t v = args.U32();
          if (shortForm) v &= 0xFFFF;
          out += Printf(pattern + conversion, v);
        }
        break;
      case 'p':  // msvcrt: eight upper-case hex digits, the flags and width kept
        out += Printf("%" + flags + width + ".8X", args.U32());
        break;
      case 'c':
        // %c and %C both print only the low byte of the argument; a wide character above 0xFF is
        // truncated, not turned into '?'.
        out += Printf(pattern + "c", static_cast<int>(static_cast<uint8_t>(args.U32())));
        break;
      case 'C':
        out += Printf(pattern + "c", static_cast<int>(static_cast<uint8_t>(args.U32())));
        break;
      case 's':
      case 'S': {
        uint32_t p = args.U32();
        // %s is narrow and %S wide unless l or w is given, which swaps them: %ls is wide and %lS
        // narrow. A null pointer prints "(null)".
        bool wide = (conversion == 's') == longForm;
        std::string text = p == 0 ? "(null)" : wide ? Narrow(machine.WideString(p))
                                                    : machine.String(p);
        out += Printf(pattern + "s", text.c_str());
        break;
      }
      case 'e': case 'E': case 'f': case 'F': case 'g': case 'G': case 'a': case 'A':
        // Floating conversions always read 8 bytes, because a float passed through varargs arrives
        // as a double.
        out += Printf(pattern + conversion, args.Double());
        break;
      case 'n':
        // The pointer is still consumed so that the following conversions stay aligned with their
        // arguments.
        args.U32();
        break;
      default:
        // An unknown conversion is echoed with its flags, width and precision, without its length
        // modifiers, and consumes no argument.
        out += pattern;
        out.push_back(conversion);
    }
  }
  return out;
}

}  // namespace mirel::emu
