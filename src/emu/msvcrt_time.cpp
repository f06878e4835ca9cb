// msvcrt's time functions on the host's clock and time zone. The guest half of msvcrt.dll
// turns the 32- and 64-bit variants (_time32, _localtime64 ...) into these calls.
#include <chrono>
#include <cstring>
#include <ctime>

#include "emu/msvcrt_runtime.h"

namespace mirel::emu {
namespace {

const auto kStart = std::chrono::steady_clock::now();
constexpr uint32_t kTmSize = 36;  // nine ints

void ReadTm(Machine& m, uint32_t at, std::tm& tm) {
  int32_t f[9];
  m.Read(at, f, sizeof f);
  tm = {};
  tm.tm_sec = f[0], tm.tm_min = f[1], tm.tm_hour = f[2], tm.tm_mday = f[3], tm.tm_mon = f[4];
  tm.tm_year = f[5], tm.tm_wday = f[6], tm.tm_yday = f[7], tm.tm_isdst = f[8];
}

void WriteTm(Machine& m, uint32_t at, const std::tm& tm) {
  int32_t f[9] = {tm.tm_sec, tm.tm_min, tm.tm_hour, tm.tm_mday, tm.tm_mon,
                  tm.tm_year, tm.tm_wday, tm.tm_yday, tm.tm_isdst};
  m.Write(at, f, sizeof f);
}

// MirelTime(__int64* now)
void MirelTimeFn(HostCall& c) {
  int64_t now = static_cast<int64_t>(std::time(nullptr));
  c.m.Write(c.Arg(0), &now, 8);
}

// MirelBreakTime(const __int64* t, int local): the runtime's static struct tm, or null for a
// time before 1970 (which msvcrt refuses).
void MirelBreakTimeFn(HostCall& c) {
  int64_t t;
  c.m.Read(c.Arg(0), &t, 8);
  std::time_t host = static_cast<std::time_t>(t);
  std::tm tm;
  if (t < 0 || !(c.Arg(1) ? localtime_r(&host, &tm) : gmtime_r(&host, &tm))) {
    SetErrno(c.m, kEinval);
    c.Return(0);
    return;
  }
  uint32_t at = StaticBlock(c.m, "tm", kTmSize);
  WriteTm(c.m, at, tm);
  c.Return(at);
}

// MirelMakeTime(struct tm*, __int64* result, int utc): normalises the fields like mktime.
void MirelMakeTimeFn(HostCall& c) {
  std::tm tm;
  ReadTm(c.m, c.Arg(0), tm);
  std::time_t t = c.Arg(2) ? timegm(&tm) : std::mktime(&tm);
  int64_t result = t < 0 ? -1 : static_cast<int64_t>(t);
  if (result >= 0) WriteTm(c.m, c.Arg(0), tm);
  c.m.Write(c.Arg(1), &result, 8);
}

void AsctimeFn(HostCall& c) {
  std::tm tm;
  ReadTm(c.m, c.Arg(0), tm);
  char text[64];
  std::strftime(text, sizeof text, "%a %b %e %H:%M:%S %Y\n", &tm);
  uint32_t at = StaticBlock(c.m, "asctime", 64);
  c.m.Write(at, text, std::strlen(text) + 1);
  c.Return(at);
}

// msvcrt's own forms of %c, %x and %X; everything else as the host formats it in the C locale.
void StrftimeFn(HostCall& c) {
  uint32_t buffer = c.Arg(0), size = c.Arg(1);
  std::string format = c.m.String(c.Arg(2), 4096), expanded;
  for (size_t i = 0; i < format.size(); ++i) {
    if (format[i] != '%' || i + 1 >= format.size()) {
      expanded.push_back(format[i]);
      continue;
    }
    size_t j = i + 1;
    if (format[j] == '#' && j + 1 < format.size()) ++j;  // msvcrt's "alternate" flag
    char conversion = format[j];
    if (conversion == 'c') expanded += "%m/%d/%y %H:%M:%S";
    else if (conversion == 'x') expanded += "%m/%d/%y";
    else if (conversion == 'X') expanded += "%H:%M:%S";
    else expanded += std::string("%") + conversion;
    i = j;
  }
  std::tm tm;
  ReadTm(c.m, c.Arg(3), tm);
  std::string text(std::min<uint32_t>(size, 1 << 20) + 1, '\0');
  size_t n = expanded.empty() ? 0 : std::strftime(text.data(), text.size(), expanded.c_str(), &tm);
  if (n == 0 || n >= size) {
    if (size) c.m.Write(buffer, "", 1);
    c.Return(0);
    return;
  }
  c.m.Write(buffer, text.data(), n + 1);
  c.Return(static_cast<uint32_t>(n));
}

void ClockFn(HostCall& c) {
  auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - kStart);
  c.Return(static_cast<uint32_t>(ms.count()));
}

void TzsetFn(HostCall&) { tzset(); }

const HostEntry kFunctions[] = {
    {"_tzset", TzsetFn},
    {"asctime", AsctimeFn},
    {"clock", ClockFn},
    {"strftime", StrftimeFn},
    {"MirelBreakTime", MirelBreakTimeFn},
    {"MirelMakeTime", MirelMakeTimeFn},
    {"MirelTime", MirelTimeFn},
};

}  // namespace

std::span<const HostEntry> MsvcrtTimeFunctions() { return kFunctions; }

}  // namespace mirel::emu
