#include "emu/x87_remainder.h"

#include <unicorn/unicorn.h>

#include <cmath>
#include <cstring>

namespace mirel::emu {
namespace {

constexpr uint8_t kEscape = 0xD9, kFprem = 0xF8, kFprem1 = 0xF5;
constexpr uint16_t kC0 = 0x100, kC1 = 0x200, kC2 = 0x400, kC3 = 0x4000;

// The registers travel as the ten bytes of the 80-bit format (mantissa, then sign and
// exponent), which is the host's long double.
long double ReadStack(uc_struct* uc, int i) {
  uint8_t raw[16] = {};
  uc_reg_read(uc, UC_X86_REG_ST0 + i, raw);
  long double v = 0;
  std::memcpy(&v, raw, 10);
  return v;
}

void WriteTop(uc_struct* uc, long double v) {
  uint8_t raw[16] = {};
  std::memcpy(raw, &v, 10);
  uc_reg_write(uc, UC_X86_REG_ST0, raw);
}

}  // namespace

void X87Remainder::NoteCode(std::span<const uint8_t> code, uint32_t base) {
  for (size_t i = 0; i + 1 < code.size(); ++i)
    if (code[i] == kEscape && (code[i + 1] == kFprem || code[i + 1] == kFprem1))
      places_.insert(base + static_cast<uint32_t>(i));
}

bool X87Remainder::Execute(uc_struct* uc, uint64_t address, uint32_t size) {
  if (size != 2 || places_.empty() || !places_.count(static_cast<uint32_t>(address))) return false;
  uint8_t bytes[2];
  if (uc_mem_read(uc, address, bytes, 2) != UC_ERR_OK || bytes[0] != kEscape ||
      (bytes[1] != kFprem && bytes[1] != kFprem1))
    return false;
  long double x = ReadStack(uc, 0), y = ReadStack(uc, 1);
  bool nearest = bytes[1] == kFprem1;
  // The whole reduction at once (C2 clear): the low three bits of the quotient come from the
  // remainder by 8y, which is exact too.
  long double r = nearest ? std::remainder(x, y) : std::fmod(x, y);
  long double eightY = 8 * std::fabs(y);
  long double low = std::isfinite(eightY) ? std::fmod(std::fabs(x), eightY) : std::fabs(x);
  long double q = nearest ? std::nearbyint(low / std::fabs(y)) : std::trunc(low / std::fabs(y));
  unsigned bits = std::isfinite(q) ? static_cast<unsigned>(static_cast<long long>(q)) & 7 : 0;
  uint32_t status = 0;
  uc_reg_read(uc, UC_X86_REG_FPSW, &status);
  status &= ~uint32_t(kC0 | kC1 | kC2 | kC3);
  if (bits & 4) status |= kC0;
  if (bits & 2) status |= kC3;
  if (bits & 1) status |= kC1;
  uc_reg_write(uc, UC_X86_REG_FPSW, &status);
  WriteTop(uc, r);
  uint32_t next = static_cast<uint32_t>(address) + 2;
  uc_reg_write(uc, UC_X86_REG_EIP, &next);
  return true;
}

}  // namespace mirel::emu
