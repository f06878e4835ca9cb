/*
 * Decodes the global type records of a debug image from raw bytes. The constructor splits the
 * subsection into a count, an offset array and a record area, and Record and RecordAt turn a type
 * index into the bytes of one record. SizeOf, NameOf and ByTag read the leaf word at byte 2 of a
 * record and fixed offsets behind it. ReadNumericLeaf and ReadFieldEntry decode the
 * variable-length pieces inside records. Indices below kFirstRecordIndex never reach the table;
 * PrimitiveSize and IsPrimitivePointer answer for them from fixed lists.
 */
#include "debugger/type_table.h"

namespace mirel::debugger {

std::optional<NumericLeaf> ReadNumericLeaf(ByteSpan bytes, uint64_t offset) {
  if (!bytes.Has(offset, 2)) return std::nullopt;
  const uint16_t leaf = bytes.U16(offset);
  const uint64_t at = offset + 2;
  // A leaf word below 0x8000 is the value itself: 0x0010 gives value 16 and end offset + 2.
  if (leaf < 0x8000) return NumericLeaf{leaf, at};
  // Above that, the word chooses the width and signedness of the value that follows. The signed
  // kinds are sign-extended, so 0x8001 followed by 0xFFFE gives -2 with end offset + 4, while
  // 0x8002 followed by the same bytes gives 65534.
  switch (leaf) {
    case 0x8000:
      if (!bytes.Has(at, 1)) return std::nullopt;
      return NumericLeaf{static_cast<int8_t>(bytes.U8(at)), at + 1};
    case 0x8001:
      if (!bytes.Has(at, 2)) return std::nullopt;
      return NumericLeaf{static_cast<int16_t>(bytes.U16(at)), at + 2};
    case 0x8002:
      if (!bytes.Has(at, 2)) return std::nullopt;
      return NumericLeaf{bytes.U16(at), at + 2};
    case 0x8003:
      if (!bytes.Has(at, 4)) return std::nullopt;
      return NumericLeaf{static_cast<int32_t>(bytes.U32(at)), at + 4};
    case 0x8004:
      if (!bytes.Has(at, 4)) return std::nullopt;
      return NumericLeaf{bytes.U32(at), at + 4};
    // Any other leaf of 0x8000 or above is not decoded, and the caller gets nothing.
    default:
      return std::nullopt;
  }
}

uint32_t PrimitiveSize(uint16_t index) {
  switch (index) {
    case 0x10: case 0x20: case 0x70:
      return 1;
    case 0x11: case 0x21: case 0x71: case 0x72: case 0x73:
      return 2;
    case 0x08: case 0x12: case 0x22: case 0x40: case 0x74: case 0x75: case 0x111: case 0x112:
    case 0x121: case 0x122: case 0x140: case 0x403: case 0x441: case 0x470: case 0x472:
    case 0x473: case 0x474: case 0x475:
      return 4;
    case 0x41: case 0x76: case 0x77:
      return 8;
    default:
      // An unlisted index gives 0, which SizeOf passes on unchanged.
      return 0;
  }
}

bool IsPrimitivePointer(uint16_t index) {
  // A primitive index counts as a pointer when its high byte is non-zero or it is 2: 0x0403 does,
  // 0x0074 does not.
  return index < kFirstRecordIndex && ((index & 0xFF00) != 0 || index == 2);
}

std::optional<FieldEntry> ReadFieldEntry(ByteSpan record, uint64_t offset) {
  ByteReader r(record, offset);
  FieldEntry e;
  e.leaf = r.U16();
  e.type = r.U16();
  e.attributes = r.U16();
  e.offset = r.U16();
  e.name = r.Counted();
  // A failed read in the fixed words or the counted name drops the whole entry.
  if (!r.Ok()) return std::nullopt;
  e.next = r.At();
  const uint8_t pad = record.U8(e.next);
  // A byte above 240 after the entry is padding whose low four bits count the bytes to skip: 0xF3
  // moves next on by 3.
  if (record.Has(e.next, 1) && pad > 240) e.next += pad & 0x0F;
  return e;
}

TypeTable::TypeTable(ByteSpan subsection) {
  ByteReader r(subsection);
  r.U32();  // flags
  uint32_t count = r.U32();
  if (!r.Ok()) return;
  // A count larger than the offsets that fit is cut to them.
  const uint64_t fits = (subsection.size() - 8) / 4;
  // For a 28-byte subsection, fits is 5, so a claimed count of 9 becomes 5 and the record area
  // starts at byte 28.
  count_ = static_cast<uint32_t>(count < fits ? count : fits);
  offsets_ = subsection.Sub(8, uint64_t{count_} * 4);
  records_ = subsection.From(8 + uint64_t{count_} * 4);
}

ByteSpan TypeTable::RecordAt(uint32_t number) const {
  if (number >= count_) return {};
  // Offsets in the array count from the start of the record area, not from the subsection.
  const uint32_t offset = offsets_.U32(uint64_t{number} * 4);
  // Four bytes are required so that both the length word and the leaf word at byte 2 can be read.
  if (!records_.Has(offset, 4)) return {};
  // The length word does not count itself, so a length of 10 yields a 12-byte record.
  return records_.Sub(offset, uint64_t{records_.U16(offset)} + 2);
}

ByteSpan TypeTable::Record(uint16_t index) const {
  if (index < kFirstRecordIndex) return {};
  return RecordAt(index - kFirstRecordIndex);
}

namespace {

// The offset of the tag name inside a record of leaf, 0 for leaves without one.
uint64_t TagOffset(uint16_t leaf) {
  switch (leaf) {
    case kLeafArray: return 12;
    case kLeafStructure: case kLeafUnion: return 16;
    default: return 0;
  }
}

}  // namespace

uint32_t TypeTable::ByTag(std::string_view tag) const {
  // This is a linear scan in record order, and the first match wins when tags repeat.
  for (uint32_t i = 0; i < count_; ++i) {
    ByteSpan record = RecordAt(i);
    uint64_t at = TagOffset(record.U16(2));
    std::string name;
    // Returning i + 1 keeps 0 free to mean that no record matched.
    if (at && CountedAt(record, at, name) && name == tag) return i + 1;
  }
  return 0;
}

uint32_t TypeTable::SizeOf(uint16_t index) const {
  if (index < kFirstRecordIndex) return PrimitiveSize(index);
  ByteSpan record = Record(index);
  switch (record.U16(2)) {
    case kLeafPointer:
    case kLeafEnumeration:
      return 4;
    case kLeafArray: {
      // An array's size is a numeric leaf at byte 8, so its width depends on the leaf kind.
      auto size = ReadNumericLeaf(record, 8);
      return size ? static_cast<uint32_t>(size->value) : 0;
    }
    case kLeafStructure: {
      // The field is signed; a negative size is no size the debugger could read.
      const int16_t size = static_cast<int16_t>(record.U16(14));
      return size > 0 ? static_cast<uint32_t>(size) : 0;
    }
    default:
      return 0;
  }
}

std::string TypeTable::NameOf(uint16_t index) const {
  ByteSpan record = Record(index);
  const uint16_t leaf = record.U16(2);
  // Enumerations carry their name at byte 12, outside TagOffset, so NameOf finds it but ByTag
  // never matches an enumeration.
  uint64_t at = leaf == kLeafEnumeration ? 12 : TagOffset(leaf);
  std::string name;
  if (at) CountedAt(record, at, name);
  return name;
}

}  // namespace mirel::debugger
