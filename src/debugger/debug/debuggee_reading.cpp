/*
 * Pulls strings and import data out of the debuggee's memory through the debug target. It reads
 * debug-output text, DLL names, an image's export name and the value in an import slot found by
 * walking the loaded image's headers. A failed read ends the work with nullopt or a shorter
 * string, not an error.
 */
#include "debugger/debug/debuggee_reading.h"

#include <strings.h>

#include <vector>

namespace mirel {
namespace {

constexpr size_t kMaxDebugString = 2048;
constexpr size_t kMaxDllName = 300;

std::optional<uint32_t> U32(DebugTarget& target, uint32_t address) {
  uint32_t v = 0;
  if (!target.ReadProcessMemory(address, &v, 4, nullptr)) return std::nullopt;
  return v;
}

// Reads byte by byte up to a zero or max bytes (or max characters of 2 bytes); stops at the
// first unreadable byte.
std::string ReadChars(DebugTarget& target, uint32_t address, size_t max, bool wide) {
  std::string s;
  size_t width = wide ? 2 : 1;
  for (size_t i = 0; i < max; ++i) {
    uint16_t c = 0;
    // A narrow read fills only the low byte of c, which starts at zero. Reading one character at a
    // time keeps whatever came before an unreadable page.
    if (!target.ReadProcessMemory(address + static_cast<uint32_t>(i * width), &c, width,
                                  nullptr) ||
        c == 0)
      break;
    s.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  }
  return s;
}

// The image's data directory entry (RVA) at the given offset from the PE signature.
std::optional<uint32_t> DirectoryRva(DebugTarget& target, uint32_t base, uint32_t offset) {
  uint16_t mz = 0;
  // Both signatures must match before the directory entry at the offset is read.
  if (!target.ReadProcessMemory(base, &mz, 2, nullptr) || mz != 0x5A4D) return std::nullopt;
  auto pe = U32(target, base + 0x3C);
  if (!pe) return std::nullopt;
  auto signature = U32(target, base + *pe);
  if (!signature || *signature != 0x4550) return std::nullopt;
  return U32(target, base + *pe + offset);
}

}  // namespace

std::string ReadText(DebugTarget& target, uint32_t address, size_t max) {
  return ReadChars(target, address, max, false);
}

std::string ReadDebugString(DebugTarget& target, const OUTPUT_DEBUG_STRING_INFO& info) {
  // The length counts characters; a UTF-16 one takes two bytes.
  size_t length = std::min<size_t>(info.nDebugStringLength * (info.fUnicode ? 2u : 1u),
                                   kMaxDebugString);
  std::vector<uint8_t> bytes(length);
  size_t done = 0;
  // Only the bytes actually read are kept, so a partly unreadable string comes back shorter.
  target.ReadProcessMemory(info.lpDebugStringData, bytes.data(), length, &done);
  bytes.resize(done);
  std::string text;
  // Wide text is recognised from the bytes, not from fUnicode. More than two bytes with a zero
  // second byte count as UTF-16, so 48 00 69 00 gives "Hi", while a two-byte read is always
  // narrow.
  if (bytes.size() > 2 && bytes[1] == 0) {
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
      uint16_t c = static_cast<uint16_t>(bytes[i] | bytes[i + 1] << 8);
      if (c == 0) break;
      text.push_back(c < 0x100 ? static_cast<char>(c) : '?');
    }
  } else {
    for (uint8_t b : bytes) {
      if (b == 0) break;
      text.push_back(static_cast<char>(b));
    }
  }
  // Trailing line ends are dropped, so a line printed with its newline shows without it.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == 0))
    text.pop_back();
  return text;
}

std::optional<std::string> ExportedName(DebugTarget& target, uint32_t imageBase) {
  auto exports = DirectoryRva(target, imageBase, 120);
  if (!exports || !*exports) return std::nullopt;
  // Offset 12 of the export directory holds the RVA of the image's own name.
  auto name = U32(target, imageBase + *exports + 12);
  if (!name) return std::nullopt;
  std::string text = ReadChars(target, imageBase + *name, kMaxDllName, false);
  if (text.empty()) return std::nullopt;
  return text;
}

std::optional<std::string> ReadDllName(DebugTarget& target, const LOAD_DLL_DEBUG_INFO& info) {
  // The event points to a pointer in the debuggee, and that pointer may itself be zero. Either gap
  // falls back to the export name.
  if (info.lpImageName) {
    auto pointer = U32(target, info.lpImageName);
    if (pointer && *pointer) {
      std::string name = ReadChars(target, *pointer, kMaxDllName, info.fUnicode != 0);
      if (!name.empty()) return name;
    }
  }
  return ExportedName(target, info.lpBaseOfDll);
}

std::optional<uint32_t> ImportTarget(DebugTarget& target, uint32_t imageBase,
                                     const std::string& dll, const std::string& function) {
  auto imports = DirectoryRva(target, imageBase, 128);
  if (!imports || !*imports) return std::nullopt;
  // Descriptors are 20 bytes. The walk ends at one whose name and slot fields are both zero, or at
  // any unreadable field.
  for (uint32_t d = imageBase + *imports;; d += 20) {
    auto lookup = U32(target, d), name = U32(target, d + 12), slots = U32(target, d + 16);
    if (!lookup || !name || !slots || (!*name && !*slots)) return std::nullopt;
    // DLL names are compared without case, but function names are compared exactly.
    if (strcasecmp(ReadChars(target, imageBase + *name, kMaxDllName, false).c_str(),
                   dll.c_str()) != 0)
      continue;
    uint32_t names = *lookup ? *lookup : *slots;
    for (uint32_t i = 0;; ++i) {
      auto entry = U32(target, imageBase + names + 4 * i);
      if (!entry || !*entry) break;
      // Entries with the high bit set import by ordinal and have no name.
      if (*entry & 0x80000000u) continue;  // by ordinal
      // Each name entry starts with a 2-byte hint. A match returns the value at the same index of
      // the slot table.
      if (ReadChars(target, imageBase + *entry + 2, 256, false) == function)
        return U32(target, imageBase + *slots + 4 * i);
    }
  }
}

}  // namespace mirel
