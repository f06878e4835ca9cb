/*
 * Converts the x87 state between the FXSAVE layout and the FNSAVE-style FloatSave layout of a
 * CONTEXT, in both directions. Both functions work on raw byte buffers through the memcpy-based
 * Get and Put, so fields at any offset can be read and written whatever their alignment. The tag
 * word is the hard part. FXSAVE keeps one bit per physical register, while FloatSave keeps two.
 * Going to FloatSave therefore rebuilds each tag from the register's contents, and going back
 * keeps only whether a register is empty.
 */
#include "emu/float_save.h"

#include <cstring>

#include "platform/debug_target.h"

namespace mirel::emu {
namespace {

// FXSAVE's ST registers start at byte 32, each in a 16-byte slot whose first 10 bytes hold the
// value.
constexpr size_t kFxRegisters = 32, kFxSlot = 16;

template <typename T>
T Get(const uint8_t* at) {
  T value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

template <typename T>
void Put(uint8_t* at, T value) {
  std::memcpy(at, &value, sizeof value);
}

// The full two-bit tag of a register FXSAVE marks as used: valid, zero or special.
unsigned TagOf(const uint8_t* value) {
  uint64_t mantissa = Get<uint64_t>(value);
  unsigned exponent = Get<uint16_t>(value + 8) & 0x7FFF;
  // An all-ones exponent (infinity or NaN) is special (2). A zero exponent is zero (1) with a zero
  // mantissa and special otherwise. Any other exponent is valid (0) only when the explicit integer
  // bit 63 is set.
  if (exponent == 0x7FFF) return 2;
  if (exponent == 0) return mantissa == 0 ? 1 : 2;
  return (mantissa >> 63) ? 0 : 2;
}

}  // namespace

void FloatSaveFromFxsave(const uint8_t* fx, uint8_t* area) {
  std::memset(area, 0, kSizeOfFloatSave);
  uint16_t status = Get<uint16_t>(fx + 2);
  // top is bits 11 to 13 of the status word; used is FXSAVE's abridged tag byte, where bit p is
  // set when physical register p is not empty.
  unsigned top = (status >> 11) & 7, used = fx[4];
  uint32_t tag = 0;
  // Tags are kept by physical register; FXSAVE stores the registers from ST(0).
  for (unsigned p = 0; p < 8; ++p) {
    // Physical register p is ST((p - top) & 7); with top 6, p 7 is ST(1), found in the slot at
    // byte 48. An unused register gets tag 3 (empty).
    unsigned bits = (used >> p) & 1 ? TagOf(fx + kFxRegisters + kFxSlot * ((p - top) & 7)) : 3;
    tag |= bits << (2 * p);
  }
  // FloatSave fields are 32 bits wide; the upper 16 bits of control, status, tag and the data
  // selector are filled with ones.
  Put<uint32_t>(area + kFloatControl, 0xFFFF0000u | Get<uint16_t>(fx));
  Put<uint32_t>(area + kFloatStatus, 0xFFFF0000u | status);
  Put<uint32_t>(area + kFloatTag, 0xFFFF0000u | tag);
  Put<uint32_t>(area + kFloatErrorOffset, Get<uint32_t>(fx + 8));
  // The packed selector field holds the instruction pointer selector (FXSAVE bytes 12 and 13) in
  // its low half and the 11-bit opcode (bytes 6 and 7) in bits 16 to 26.
  Put<uint32_t>(area + kFloatErrorSelector,
                Get<uint16_t>(fx + 12) | uint32_t(Get<uint16_t>(fx + 6) & 0x7FF) << 16);
  Put<uint32_t>(area + kFloatDataOffset, Get<uint32_t>(fx + 16));
  Put<uint32_t>(area + kFloatDataSelector, 0xFFFF0000u | Get<uint16_t>(fx + 20));
  for (int i = 0; i < 8; ++i)
    std::memcpy(area + kFloatRegisters + 10 * i, fx + kFxRegisters + kFxSlot * i, 10);
}

// Only the control, status, abridged tag, pointer, selector and opcode fields and the eight
// register slots of fx are written; its other bytes keep what they held.
void FxsaveFromFloatSave(const uint8_t* area, uint8_t* fx) {
  Put<uint16_t>(fx, static_cast<uint16_t>(Get<uint32_t>(area + kFloatControl)));
  Put<uint16_t>(fx + 2, static_cast<uint16_t>(Get<uint32_t>(area + kFloatStatus)));
  uint32_t tag = Get<uint32_t>(area + kFloatTag);
  uint8_t used = 0;
  for (unsigned p = 0; p < 8; ++p)
    if (((tag >> (2 * p)) & 3) != 3) used |= uint8_t(1u << p);
  fx[4] = used;
  uint32_t selector = Get<uint32_t>(area + kFloatErrorSelector);
  Put<uint16_t>(fx + 6, static_cast<uint16_t>((selector >> 16) & 0x7FF));
  Put<uint32_t>(fx + 8, Get<uint32_t>(area + kFloatErrorOffset));
  Put<uint16_t>(fx + 12, static_cast<uint16_t>(selector));
  Put<uint32_t>(fx + 16, Get<uint32_t>(area + kFloatDataOffset));
  Put<uint16_t>(fx + 20, static_cast<uint16_t>(Get<uint32_t>(area + kFloatDataSelector)));
  for (int i = 0; i < 8; ++i) {
    uint8_t* slot = fx + kFxRegisters + kFxSlot * i;
    // Clearing the slot first zeroes the 6 bytes that follow the 10-byte value.
    std::memset(slot, 0, kFxSlot);
    std::memcpy(slot, area + kFloatRegisters + 10 * i, 10);
  }
}

}  // namespace mirel::emu
