#pragma once
// The global types of one image: records found through an offset array, indices from 0x1000.
#include <cstdint>
#include <optional>
#include <string>

#include "debugger/byte_reader.h"

namespace mirel::debugger {

// Leaves of type records.
enum : uint16_t {
  kLeafPointer = 0x0002,
  kLeafArray = 0x0003,
  kLeafStructure = 0x0005,
  kLeafUnion = 0x0006,
  kLeafEnumeration = 0x0007,
  kLeafProcedure = 0x0008,
  kLeafBitfield = 0x0206,
  kLeafArgumentList = 0x0201,
  kLeafFieldList = 0x0204,
  kLeafMember = 0x0406,
  kLeafEnumerator = 0x0403,
  kLeafString = 0x8010,
};

constexpr uint16_t kFirstRecordIndex = 0x1000;
// The type index of a string constant.
constexpr uint16_t kStringConstantType = 3;

// A numeric leaf at offset: the value and the offset just after it; nothing when the leaf is of
// another kind or does not fit.
struct NumericLeaf {
  int64_t value = 0;
  uint64_t end = 0;
};
std::optional<NumericLeaf> ReadNumericLeaf(ByteSpan bytes, uint64_t offset);

// Primitive indices below 0x1000: the debugger's size and pointer rules.
uint32_t PrimitiveSize(uint16_t index);
bool IsPrimitivePointer(uint16_t index);

// One member entry of a field list (leaf 0x0406 and its kin): the entry and where the next
// begins.
struct FieldEntry {
  uint16_t leaf = 0;
  uint16_t type = 0;
  uint16_t attributes = 0;
  uint16_t offset = 0;
  std::string name;
  uint64_t next = 0;
};
// The member entry at offset of a field-list record (the first is at 4); nothing past the end.
std::optional<FieldEntry> ReadFieldEntry(ByteSpan record, uint64_t offset);

class TypeTable {
 public:
  TypeTable() = default;
  // subsection: the global-type subsection. Holds on to its bytes.
  explicit TypeTable(ByteSpan subsection);

  uint32_t Count() const { return count_; }
  // The whole record (its length word included) of an index; empty for a primitive index, an
  // index beyond the table, or a record that does not fit.
  ByteSpan Record(uint16_t index) const;
  // The record number of a structure, union or array by its tag, plus one; 0 when none.
  uint32_t ByTag(std::string_view tag) const;
  // The size in bytes, by the debugger's rules (a union's is 0).
  uint32_t SizeOf(uint16_t index) const;
  // The name a record carries: the tag of a structure, union, enumeration or array; "" else.
  std::string NameOf(uint16_t index) const;

 private:
  ByteSpan RecordAt(uint32_t number) const;
  ByteSpan offsets_;
  ByteSpan records_;
  uint32_t count_ = 0;
};

}  // namespace mirel::debugger
