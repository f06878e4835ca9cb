#pragma once
// FloatSave of a thread's CONTEXT is the x87 state as FNSAVE stores it: control, status and tag
// words, the last instruction and operand pointers, then ST(0) to ST(7) of 10 bytes each.
#include <cstddef>
#include <cstdint>

namespace mirel::emu {

constexpr size_t kFloatControl = 0, kFloatStatus = 4, kFloatTag = 8, kFloatErrorOffset = 12,
                 kFloatErrorSelector = 16, kFloatDataOffset = 20, kFloatDataSelector = 24,
                 kFloatRegisters = 28;

// Between FXSAVE's 512-byte area (an abridged tag byte, registers in 16-byte slots) and FloatSave.
void FloatSaveFromFxsave(const uint8_t* fx, uint8_t* area);
void FxsaveFromFloatSave(const uint8_t* area, uint8_t* fx);

}  // namespace mirel::emu
