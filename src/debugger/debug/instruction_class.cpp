/*
 * Decides, from the raw bytes at the instruction pointer and the thread's registers, whether a
 * step must run over the instruction as a whole and how long it is. It skips prefixes and then
 * settles direct calls, software interrupts, loops and repeated string instructions by opcode
 * alone. For the indirect call FF /2 and FF /3, it decodes ModRM and SIB to find the memory
 * operand's address and asks read32 for the word there. Register and Word are the decoding
 * helpers.
 */
#include "debugger/debug/instruction_class.h"

#include <cstring>

namespace mirel {
namespace {

uint32_t Register(const CONTEXT& c, int number) {
  // The order is that of the 3-bit register numbers in ModRM and SIB; & 7 keeps any number in
  // range.
  const uint32_t regs[8] = {c.Eax, c.Ecx, c.Edx, c.Ebx, c.Esp, c.Ebp, c.Esi, c.Edi};
  return regs[number & 7];
}

int32_t Word(const uint8_t* p) {
  int32_t v;
  // memcpy reads a little-endian displacement that may sit at any alignment.
  std::memcpy(&v, p, 4);
  return v;
}

bool IsRepeatedStringOpcode(uint8_t op) {
  return (op >= 0x6C && op <= 0x6F) || (op >= 0xA4 && op <= 0xA7) || op == 0xAA || op == 0xAB ||
         (op >= 0xAC && op <= 0xAF);
}

}  // namespace

InstructionClass ClassifyInstruction(const uint8_t* code, const CONTEXT& context,
                                     const std::function<std::optional<uint32_t>(uint32_t)>& read32) {
  InstructionClass result;
  // A breakpoint byte at the start is taken as a one-byte instruction before any prefix is looked
  // at.
  if (code[0] == 0xCC) {
    result.length = 1;
    result.opcode = 0xCC;
    return result;
  }
  int i = 0;
  bool operand16 = false;
  // Takes up to 14 prefix bytes: 0x66 shortens call displacements to 16 bits, F2/F3 mark
  // repetition, and the segment, lock and address-size prefixes are only passed over.
  for (; i < 14; ++i) {
    uint8_t b = code[i];
    if (b == 0x66) operand16 = true;
    else if (b == 0xF2 || b == 0xF3) result.repeatPrefix = true;
    else if (b != 0x67 && b != 0xF0 && b != 0x26 && b != 0x2E && b != 0x36 && b != 0x3E &&
             b != 0x64 && b != 0x65)
      break;
  }
  uint8_t op = code[i];
  result.opcode = op;
  switch (op) {
    case 0xE8:
      // A relative call is the opcode plus a 4-byte displacement, or a 2-byte one after 0x66: E8
      // xx xx xx xx gives length 5.
      result.length = i + (operand16 ? 3 : 5);
      return result;
    case 0x9A:
      result.length = i + (operand16 ? 5 : 7);
      return result;
    case 0xCD:
    case 0xE0:
    case 0xE1:
    case 0xE2:
      // Each of these takes one immediate or 8-bit relative byte after the opcode.
      result.length = i + 2;
      return result;
    case 0xCC:
    case 0xCE:
    case 0xCF:
      result.length = i + 1;
      return result;
    default:
      break;
  }
  // A string instruction under F2/F3 is stepped over whole; it has no bytes after the opcode.
  if (result.repeatPrefix && IsRepeatedStringOpcode(op)) {
    result.length = i + 1;
    return result;
  }
  // From here on only FF with reg 2 or 3 (the indirect calls) gets a length; every other
  // instruction keeps length -1.
  if (op != 0xFF) return result;
  uint8_t modrm = code[i + 1];
  int mod = modrm >> 6, reg = (modrm >> 3) & 7, rm = modrm & 7;
  if (reg != 2 && reg != 3) return result;
  int length = i + 2;
  std::optional<uint32_t> address;  // of the memory operand
  // mod 3 names a register as the operand, so the target is its value: FF D0 gives length 2 and
  // the target Eax.
  if (mod == 3) {
    result.length = length;
    result.callTarget = Register(context, rm);
    return result;
  }
  if (rm == 4) {  // SIB
    uint8_t sib = code[i + 2];
    ++length;
    int scale = sib >> 6, index = (sib >> 3) & 7, base = sib & 7;
    // Index 4 means no index register; otherwise the index is scaled by 1, 2, 4 or 8.
    uint32_t indexValue = index == 4 ? 0 : Register(context, index) << scale;
    // mod 0 with base 5 has no base register but a 32-bit displacement after the SIB byte.
    if (mod == 0 && base == 5) {
      address = static_cast<uint32_t>(Word(code + length)) + indexValue;
      length += 4;
    } else {
      address = Register(context, base) + indexValue;
      if (mod == 1) address = *address + static_cast<int8_t>(code[length]), length += 1;
      else if (mod == 2) address = *address + static_cast<uint32_t>(Word(code + length)), length += 4;
    }
  } else if (mod == 0 && rm == 5) {
    // FF 15 d32 reads its target from the absolute address d32: mod 0, reg 2, rm 5, length 6.
    address = static_cast<uint32_t>(Word(code + length));
    length += 4;
  } else if (mod == 1) {
    address = Register(context, rm) + static_cast<int8_t>(code[length]);
    length += 1;
  } else if (mod == 2) {
    length += 4;  // [register + 32-bit displacement] and [register]: no target worked out
  }
  result.length = length;
  // When read32 fails, length is still set but callTarget stays empty.
  if (address) result.callTarget = read32(*address);
  return result;
}

}  // namespace mirel
