/*
 * Reads COFF symbol records straight from the file bytes. At decodes one 18-byte record by index,
 * taking a short name from the record itself or a long name from the string table through NameOf.
 * Walk steps from symbol to symbol and skips each one's auxiliary records. A record that does not
 * fit in the file yields nothing and ends the walk.
 */
#include "debugger/coff_symbols.h"

#include <cstring>

namespace mirel::debugger {

namespace {
constexpr uint64_t kRecordSize = 18;
}

CoffSymbols::CoffSymbols(ByteSpan file, const ImageInfo& info)
    : file_(file),
      table_(info.symbolTable),
      count_(info.HasCoffSymbols() ? info.numberOfSymbols : 0),
      strings_(info.stringTable) {}

std::string CoffSymbols::NameOf(ByteSpan record) const {
  // A nonzero first word means the name sits in the record's first 8 bytes, padded with zeros;
  // strnlen stops at 8 because a name of full length has no terminator.
  if (record.U32(0) != 0) {
    const char* p = reinterpret_cast<const char*>(record.data());
    return std::string(p, strnlen(p, 8));
  }
  // A long name: a zero-terminated string in the string table, which must end inside the file.
  std::string name;
  TerminatedAt(file_, strings_ + record.U32(4), name);
  return name;
}

std::optional<CoffSymbol> CoffSymbols::At(uint32_t index) const {
  if (index >= count_) return std::nullopt;
  ByteSpan record = file_.Sub(table_ + index * kRecordSize, kRecordSize);
  if (record.empty()) return std::nullopt;
  CoffSymbol s;
  s.index = index;
  s.name = NameOf(record);
  s.value = record.U32(8);
  s.section = static_cast<int16_t>(record.U16(12));
  s.type = record.U16(14);
  s.storageClass = record.U8(16);
  s.auxiliaryCount = record.U8(17);
  return s;
}

void CoffSymbols::Walk(const std::function<bool(const CoffSymbol&)>& visit) const {
  for (uint64_t i = 0; i < count_;) {
    auto s = At(static_cast<uint32_t>(i));
    if (!s || !visit(*s)) return;
    // Example: a symbol at index 5 with 2 auxiliary records puts the next symbol at index 8.
    i += 1 + uint64_t{s->auxiliaryCount};
  }
}

bool CoffSymbols::StringTableLengthOk() const {
  return file_.Has(strings_, 4) && file_.U32(strings_) <= file_.size();
}

}  // namespace mirel::debugger
