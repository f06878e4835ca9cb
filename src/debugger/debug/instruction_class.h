#pragma once
// What the stepper needs to know of the instruction at the instruction pointer: whether it
// is a call (or another instruction that a step must run over whole), its length, and for an
// indirect call where it goes.
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/debug_target.h"

namespace mirel {

struct InstructionClass {
  int length = -1;      // -1: nothing special, a single step will do
  uint8_t opcode = 0;   // the byte after the prefixes
  bool repeatPrefix = false;
  std::optional<uint32_t> callTarget;  // indirect calls whose target could be worked out
};

// code: the 16 bytes at the instruction pointer. read32 reads a word of the debuggee for the
// memory operands of indirect calls.
InstructionClass ClassifyInstruction(const uint8_t* code, const CONTEXT& context,
                                     const std::function<std::optional<uint32_t>(uint32_t)>& read32);

}  // namespace mirel
