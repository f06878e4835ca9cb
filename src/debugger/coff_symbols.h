#pragma once
// The COFF symbol table of an image: 18-byte records with auxiliary records after some, and the
// string table of long names after the last.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "debugger/byte_reader.h"
#include "debugger/pe_headers.h"

namespace mirel::debugger {

struct CoffSymbol {
  uint32_t index = 0;  // record number in the table
  std::string name;
  uint32_t value = 0;
  int16_t section = 0;
  uint16_t type = 0;
  uint8_t storageClass = 0;
  uint8_t auxiliaryCount = 0;
};

class CoffSymbols {
 public:
  CoffSymbols(ByteSpan file, const ImageInfo& info);

  // The record at index; nothing beyond the table or the file.
  std::optional<CoffSymbol> At(uint32_t index) const;
  // Visits the symbols in order, stepping over auxiliary records, until visit returns false.
  void Walk(const std::function<bool(const CoffSymbol&)>& visit) const;
  // The string table's own length word does not claim more than the file holds.
  bool StringTableLengthOk() const;

 private:
  std::string NameOf(ByteSpan record) const;
  ByteSpan file_;
  uint64_t table_;
  uint32_t count_;
  uint64_t strings_;
};

}  // namespace mirel::debugger
