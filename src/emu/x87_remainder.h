#pragma once
// FPREM and FPREM1 done exactly. The CPU emulator computes them through doubles, so fmod and
// the argument reduction of sin and cos (the C runtime's x87 code) go wrong for large
// arguments: fmod(2^54, 3) came out 0. The places where the two instructions may stand are
// noted when a module's code is mapped; the code hook asks here before each instruction.
#include <cstdint>
#include <span>
#include <unordered_set>

struct uc_struct;

namespace mirel::emu {

class X87Remainder {
 public:
  // Notes where the bytes of FPREM (D9 F8) or FPREM1 (D9 F5) appear in code mapped at base.
  void NoteCode(std::span<const uint8_t> code, uint32_t base);
  // When the instruction at address is one of them: does it on the host's x87, moves EIP past
  // it and answers true.
  bool Execute(uc_struct* uc, uint64_t address, uint32_t size);

 private:
  std::unordered_set<uint32_t> places_;
};

}  // namespace mirel::emu
