/*
 * Stores symbol records in 1024 singly linked chains chosen by a hash of the name. The hash clears
 * bit 5 of every byte, so names differing only in the case of ASCII letters land in the same
 * chain. Find still compares names exactly, and Add puts the newest record first, so it is the one
 * Find returns.
 */
#include "debugger/symbol_table.h"

namespace mirel::debugger {

unsigned SymbolTable::Hash(std::string_view name) {
  const size_t length = name.size();
  auto byte = [&](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(name[i])); };
  // The bytes after the last whole word, from the end towards the front.
  uint32_t tail = 0;
  // The leftover bytes go in from the last one forward, each masked and then shifted by 8: "ab"
  // gives 0x424100, which falls into chain 256, as "AB" does.
  for (size_t i = length; i > length - length % 4; --i) tail = (tail | (byte(i - 1) & 0xDF)) << 8;
  uint32_t words = 0;
  for (size_t i = 0; i + 4 <= length; i += 4) {
    uint32_t word = byte(i) | byte(i + 1) << 8 | byte(i + 2) << 16 | byte(i + 3) << 24;
    // Each whole 4-byte word is taken little-endian, masked the same way, folded in and rotated
    // left by 4. An empty name hashes to chain 0.
    words ^= word & 0xDFDFDFDF;
    words = words << 4 | words >> 28;
  }
  // kChains is a power of two, so the mask keeps the low 10 bits.
  return (words ^ tail) & (kChains - 1);
}

SymbolRecord& SymbolTable::Add(SymbolRecord record) {
  auto& chain = chains_[Hash(record.name)];
  chain.push_front(std::move(record));
  ++count_;
  // forward_list never moves its elements, so the returned reference stays valid as later records
  // are added.
  return chain.front();
}

const SymbolRecord* SymbolTable::Find(std::string_view name) const {
  for (const auto& r : chains_[Hash(name)])
    if (r.name == name) return &r;
  return nullptr;
}

void SymbolTable::ForEach(const std::function<void(const SymbolRecord&)>& visit) const {
  for (const auto& chain : chains_)
    for (const auto& r : chain) visit(r);
}

}  // namespace mirel::debugger
