// Which instructions a step runs over whole, how long they are, where indirect calls go.
#include "debugger/debug/instruction_class.h"

#include <gtest/gtest.h>

#include <vector>

namespace mirel {
namespace {

TEST(InstructionClass, LengthsAndTargets) {
  CONTEXT c{};
  c.Eax = 0x401000;
  c.Ebx = 0x500000;
  c.Esi = 2;
  auto read32 = [](uint32_t address) -> std::optional<uint32_t> {
    if (address == 0x402000) return 0x7B001234;  // an import slot
    if (address == 0x500008) return 0x401800;    // [ebx+esi*4]
    if (address == 0x500010) return 0x401900;    // [ebx+0x10]
    return std::nullopt;
  };
  struct Case {
    std::vector<uint8_t> code;
    int length;
    uint8_t opcode;
    std::optional<uint32_t> target;
  } cases[] = {
      {{0xCC}, 1, 0xCC, {}},
      {{0xE8, 1, 2, 3, 4}, 5, 0xE8, {}},
      {{0x66, 0xE8, 1, 2}, 4, 0xE8, {}},
      {{0x9A, 0, 0, 0, 0, 0, 0}, 7, 0x9A, {}},
      {{0xCD, 0x80}, 2, 0xCD, {}},
      {{0xE2, 0xFE}, 2, 0xE2, {}},
      {{0xF3, 0xA5}, 2, 0xA5, {}},
      {{0xF3, 0x66, 0xA5}, 3, 0xA5, {}},
      {{0xA5}, -1, 0xA5, {}},                                  // without a repeat prefix
      {{0xFF, 0xD0}, 2, 0xFF, 0x401000},                       // call eax
      {{0xFF, 0x15, 0x00, 0x20, 0x40, 0x00}, 6, 0xFF, 0x7B001234},  // call [0x402000]
      {{0xFF, 0x14, 0xB3}, 3, 0xFF, 0x401800},                 // call [ebx+esi*4]
      {{0xFF, 0x53, 0x10}, 3, 0xFF, 0x401900},                 // call [ebx+0x10]
      {{0xFF, 0xE0}, -1, 0xFF, {}},                            // jmp eax is not special
      {{0x89, 0xC0}, -1, 0x89, {}},
      {{0xCF}, 1, 0xCF, {}},
  };
  for (const Case& k : cases) {
    uint8_t code[16] = {};
    std::copy(k.code.begin(), k.code.end(), code);
    InstructionClass result = ClassifyInstruction(code, c, read32);
    EXPECT_EQ(result.length, k.length) << int(k.code[0]) << " " << k.code.size();
    EXPECT_EQ(result.opcode, k.opcode);
    EXPECT_EQ(result.callTarget, k.target) << int(k.code[0]) << " " << k.code.size();
  }
}

}  // namespace
}  // namespace mirel
