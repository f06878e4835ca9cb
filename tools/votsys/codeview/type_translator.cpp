/*
 * Turns DWARF type DIEs into CodeView type indices and the records behind them. Index memoizes
 * results by DIE offset in done_, and Translate dispatches on the tag, looking through typedefs
 * and qualifiers and handing a typedef's name to an anonymous aggregate. Base types and pointers
 * to them become indices below kFirstRecord with no record. Other records go through Add, which
 * reuses an identical earlier record, or through Reserve, which aggregates call first so that
 * their members can point back. Structures, unions and enumerations are also shared by a key of
 * kind, name, place and size, and a declaration gives way to a definition that NoteDefinitions has
 * noted.
 */
#include "votsys/codeview/type_translator.h"

#include "votsys/codeview/byte_writer.h"

namespace mirel::votsys::cv {
namespace {

constexpr std::uint16_t kPointerMode = 0x0400;  // near 32-bit pointer to a primitive
constexpr std::uint16_t kPointerAttributes = 0x000A;
constexpr std::uint16_t kPublic = 0x0003;
constexpr std::uint16_t kForwardReference = 0x0080;
constexpr std::size_t kLongestName = 255;
// Indices run from kFirstRecord up to 0xFFFF, the most a 16-bit index can name.
constexpr std::size_t kMostRecords = 0x10000 - kFirstRecord;

// The length field starts as 0, and Finish patches it.
ByteWriter Start(std::uint16_t leaf) {
  ByteWriter w;
  w.U16(0);
  w.U16(leaf);
  return w;
}

// Padding comes first so the length counts it; the length leaves out its own two bytes, so an
// 8-byte 0x0002 pointer record stores 6.
std::vector<std::uint8_t> Finish(ByteWriter& w) {
  w.LeafPad();
  w.Patch16(0, static_cast<std::uint32_t>(w.size() - 2));
  return w.bytes();
}

// A numeric leaf as the readers know them; false for values beyond 32 bits.
bool Numeric(ByteWriter& w, std::int64_t v) {
  // Below 0x8000 the value itself is the leaf; beyond that a marker names the width: -5 takes
  // 0x8000 and one byte, 40000 takes 0x8002 and two bytes, 70000 takes 0x8004 and four. A value
  // outside 32 bits writes nothing.
  if (v >= 0 && v < 0x8000) {
    w.U16(static_cast<std::uint32_t>(v));
  } else if (v >= -128 && v < 0) {
    w.U16(0x8000);
    w.U8(static_cast<std::uint32_t>(v));
  } else if (v >= -32768 && v < 0) {
    w.U16(0x8001);
    w.U16(static_cast<std::uint32_t>(v));
  } else if (v > 0 && v <= 0xFFFF) {
    w.U16(0x8002);
    w.U16(static_cast<std::uint32_t>(v));
  } else if (v >= INT32_MIN && v < 0) {
    w.U16(0x8003);
    w.U32(static_cast<std::uint32_t>(v));
  } else if (v > 0 && v <= 0xFFFFFFFFLL) {
    w.U16(0x8004);
    w.U32(static_cast<std::uint32_t>(v));
  } else {
    return false;
  }
  return true;
}

// Primitive matches a base type's name against this table before it looks at the encoding.
struct NamedPrimitive {
  const char* name;
  std::uint16_t index;
};

// gcc's names of the C base types.
constexpr NamedPrimitive kPrimitives[] = {
    {"char", 0x70},
    {"signed char", 0x10},
    {"unsigned char", 0x20},
    {"short int", 0x11},
    {"short unsigned int", 0x21},
    {"int", 0x74},
    {"unsigned int", 0x75},
    {"long int", 0x12},
    {"long unsigned int", 0x22},
    {"long long int", 0x76},
    {"long long unsigned int", 0x77},
    {"float", 0x40},
    {"double", 0x41},
    {"long double", 0x42},
    {"_Bool", 0x30},
};

// The unsigned entries of kPrimitives, _Bool among them; Enumeration reads enumerator values as
// unsigned for these.
bool IsUnsignedPrimitive(std::uint16_t index) {
  switch (index) {
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x75:
    case 0x77:
    case 0x30:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::uint16_t TypeTranslator::TypeOf(Dwarf_Die die) {
  std::optional<Dwarf_Die> type = dwarf_.Reference(die, DW_AT_type);
  // A DIE with no DW_AT_type, such as the pointer DIE of void *, gives kVoid.
  return type ? Index(*type, "") : kVoid;
}

std::uint64_t TypeTranslator::SizeOfTypeOf(Dwarf_Die die) {
  std::optional<Dwarf_Die> type = dwarf_.Reference(die, DW_AT_type);
  return type ? SizeOf(*type) : 0;
}

std::uint16_t TypeTranslator::Index(Dwarf_Die type, const std::string& typedef_name) {
  Dwarf_Off offset = dwarf_.Offset(type);
  auto found = done_.find(offset);
  // Only the first translation of a DIE sees typedef_name; later calls get the stored index
  // whatever name they pass.
  if (found != done_.end()) return found->second;
  std::uint16_t index = Translate(type, typedef_name);
  done_[offset] = index;
  return index;
}

std::uint16_t TypeTranslator::Translate(Dwarf_Die type, const std::string& typedef_name) {
  switch (dwarf_.Tag(type)) {
    case DW_TAG_base_type:
      return Primitive(type);
    case DW_TAG_typedef: {
      // Typedefs are resolved; an anonymous aggregate takes the typedef's name as its tag.
      std::optional<Dwarf_Die> target = dwarf_.Reference(type, DW_AT_type);
      // Through Index, done_ also records the typedef's own offset against the target's index.
      return target ? Index(*target, dwarf_.Name(type)) : kVoid;
    }
    case DW_TAG_const_type:
    case DW_TAG_volatile_type:
    case DW_TAG_restrict_type:
    case DW_TAG_atomic_type: {
      std::optional<Dwarf_Die> target = dwarf_.Reference(type, DW_AT_type);
      // Qualifiers are dropped and the typedef name is passed on, so typedef const struct {...} T
      // still names the structure T.
      return target ? Index(*target, typedef_name) : kVoid;
    }
    case DW_TAG_pointer_type:
      return Pointer(type);
    case DW_TAG_structure_type:
      return Aggregate(type, false, typedef_name);
    case DW_TAG_union_type:
      return Aggregate(type, true, typedef_name);
    case DW_TAG_enumeration_type:
      return Enumeration(type, typedef_name);
    case DW_TAG_array_type:
      return Array(type);
    case DW_TAG_subroutine_type:
      return Procedure(type);
    default:
      Warn(type, "a type of DWARF tag " + std::to_string(dwarf_.Tag(type)) +
                     " has no CodeView form; it is given as unknown");
      return kNoType;
  }
}

std::uint16_t TypeTranslator::Primitive(Dwarf_Die type) {
  std::string name = dwarf_.Name(type);
  for (const auto& row : kPrimitives)
    if (name == row.name) return row.index;
  // Names outside the table fall back to encoding and size: DW_ATE_unsigned with byte size 2 gets
  // 0x21.
  std::uint64_t size = dwarf_.Unsigned(type, DW_AT_byte_size).value_or(0);
  std::uint64_t encoding = dwarf_.Unsigned(type, DW_AT_encoding).value_or(0);
  switch (encoding) {
    case DW_ATE_signed:
      if (size == 1) return 0x10;
      if (size == 2) return 0x11;
      if (size == 4) return 0x74;
      if (size == 8) return 0x76;
      break;
    case DW_ATE_unsigned:
      if (size == 1) return 0x20;
      if (size == 2) return 0x21;
      if (size == 4) return 0x75;
      if (size == 8) return 0x77;
      break;
    case DW_ATE_signed_char:
      if (size == 1) return 0x70;
      break;
    case DW_ATE_unsigned_char:
      if (size == 1) return 0x20;
      break;
    case DW_ATE_float:
      if (size == 4) return 0x40;
      if (size == 8) return 0x41;
      // Both sizes map to the table's long double primitive.
      if (size == 10 || size == 12) return 0x42;
      break;
    case DW_ATE_boolean:
      if (size == 1) return 0x30;
      break;
  }
  Warn(type, "the type " + name + " has no CodeView form; it is given as unknown");
  return kNoType;
}

std::uint16_t TypeTranslator::Pointer(Dwarf_Die type) {
  std::uint16_t target = TypeOf(type);
  // A pointer to a primitive is an index, not a record: int * becomes 0x0400 | 0x74 = 0x0474.
  // Anything else, kNoType included, gets a 0x0002 record.
  if (target != kNoType && target < 0x100) return static_cast<std::uint16_t>(kPointerMode | target);
  ByteWriter w = Start(0x0002);
  w.U16(kPointerAttributes);
  w.U16(target);
  return Add(Finish(w));
}

std::string TypeTranslator::TagName(Dwarf_Die type, const std::string& typedef_name) {
  std::string name = dwarf_.Name(type);
  if (!name.empty()) return name;
  if (!typedef_name.empty()) return typedef_name;
  // A tag that begins with a digit is shown as unnamed.
  return std::to_string(++unnamed_) + "__unnamed";
}

std::uint16_t TypeTranslator::Aggregate(Dwarf_Die type, bool is_union,
                                        const std::string& typedef_name) {
  std::string name = TagName(type, typedef_name);
  const char* kind = is_union ? "union " : "structure ";
  if (name.size() > kLongestName) {
    Warn(type, std::string(kind) + "name longer than 255 characters; the type is given as unknown");
    return kNoType;
  }
  std::uint64_t size = dwarf_.Unsigned(type, DW_AT_byte_size).value_or(0);
  // The size is written below as a bare 16-bit numeric leaf, which stands for itself only under
  // 0x8000.
  if (size > 0x7FFF) {
    Warn(type, std::string(kind) + name + " is larger than 32767 bytes; it is given as unknown");
    return kNoType;
  }
  bool declaration = dwarf_.Flag(type, DW_AT_declaration);
  // A declaration resolves to a noted definition when there is one; kNoType reads as false here,
  // and the declaration then goes on and may be written as a forward reference.
  if (std::uint16_t defined = declaration ? DefinitionOf(type, kind) : kNoType) return defined;
  std::string key = SharingKey(type, kind, typedef_name);
  // The same structure met again in another unit, through the same header, gets the index already
  // made.
  if (auto shared = shared_.find(key); shared != shared_.end()) return shared->second;
  std::uint16_t index = Reserve();
  if (index == kNoType) return kNoType;
  // The index is claimed and stored before the members are read, so struct node { struct node
  // *next; } finds its own index instead of recursing.
  done_[dwarf_.Offset(type)] = index;  // members may point back to it
  if (!key.empty()) shared_[key] = index;

  std::uint16_t members = 0;
  std::uint16_t field_list = kNoType;
  if (!declaration) {
    ByteWriter fields = Start(0x0204);
    for (Dwarf_Die member : dwarf_.Children(type)) {
      if (dwarf_.Tag(member) != DW_TAG_member) continue;
      std::string member_name = dwarf_.Name(member);
      if (member_name.size() > kLongestName) {
        Warn(member, "member name longer than 255 characters left out");
        continue;
      }
      std::uint16_t member_type = TypeOf(member);
      // A member without a location sits at offset 0; a bitfield replaces the offset with that of
      // its 32-bit word.
      std::uint64_t offset = dwarf_.Unsigned(member, DW_AT_data_member_location).value_or(0);
      if (dwarf_.Has(member, DW_AT_bit_size)) {
        member_type = Bitfield(member, member_type, &offset);
        if (member_type == kNoType) continue;
      }
      fields.U16(0x0406);
      fields.U16(member_type);
      fields.U16(kPublic);
      fields.U16(static_cast<std::uint32_t>(offset));
      fields.Name(member_name);
      fields.LeafPad();
      ++members;
    }
    // Alike field lists share one record through Add.
    field_list = Add(Finish(fields));
  }
  ByteWriter w = Start(is_union ? 0x0006 : 0x0005);
  w.U16(members);
  w.U16(field_list);
  // A declaration left unresolved has no members and no field list.
  w.U16(declaration ? kForwardReference : 0);
  w.U16(0);  // derivation list
  w.U16(0);  // virtual shape
  w.U16(static_cast<std::uint32_t>(size));
  w.Name(name);
  // Written straight into the reserved slot, not through Add, so aggregate records are never
  // matched by content; their sharing goes through shared_.
  records_[index - kFirstRecord] = Finish(w);
  return index;
}

std::uint16_t TypeTranslator::Bitfield(Dwarf_Die member, std::uint16_t type,
                                       std::uint64_t* byte_offset) {
  std::uint64_t length = dwarf_.Unsigned(member, DW_AT_bit_size).value_or(0);
  std::int64_t position;
  // This bit offset counts from the start of the structure: 37 gives byte offset 4, the second
  // word, and position 5.
  if (std::optional<std::uint64_t> data_bit = dwarf_.Unsigned(member, DW_AT_data_bit_offset)) {
    *byte_offset = (*data_bit / 32) * 4;
    position = static_cast<std::int64_t>(*data_bit % 32);
  } else {
    // DWARF counts the bit offset from the top bit of the storage unit.
    std::uint64_t unit = dwarf_.Unsigned(member, DW_AT_byte_size).value_or(SizeOfTypeOf(member));
    std::int64_t from_top =
        static_cast<std::int64_t>(dwarf_.Unsigned(member, DW_AT_bit_offset).value_or(0));
    // Position counted from the bottom: a 4-byte unit, bit offset 27 and length 3 give 32 - 27 - 3
    // = 2. The byte offset stays the member's location.
    position = static_cast<std::int64_t>(unit * 8) - from_top - static_cast<std::int64_t>(length);
  }
  // Zero-width bitfields and bitfields crossing a 32-bit word are left out of the structure.
  if (length == 0 || position < 0 || position + static_cast<std::int64_t>(length) > 32) {
    Warn(member, "bitfield " + dwarf_.Name(member) + " does not lie in one 32-bit word; left out");
    return kNoType;
  }
  ByteWriter w = Start(0x0206);
  w.U8(static_cast<std::uint32_t>(length));
  w.U8(static_cast<std::uint32_t>(position));
  w.U16(type);
  return Add(Finish(w));
}

std::uint16_t TypeTranslator::Enumeration(Dwarf_Die type, const std::string& typedef_name) {
  std::string name = TagName(type, typedef_name);
  if (name.size() > kLongestName) {
    Warn(type, "enumeration name longer than 255 characters; the type is given as unknown");
    return kNoType;
  }
  bool declaration = dwarf_.Flag(type, DW_AT_declaration);
  if (std::uint16_t defined = declaration ? DefinitionOf(type, "enumeration ") : kNoType)
    return defined;
  std::string key = SharingKey(type, "enumeration ", typedef_name);
  if (auto shared = shared_.find(key); shared != shared_.end()) return shared->second;
  std::uint16_t underlying = dwarf_.Has(type, DW_AT_type) ? TypeOf(type) : kInt;
  // An underlying type that is missing, unknown or a record index becomes kInt.
  if (underlying == kNoType || underlying >= kFirstRecord) underlying = kInt;
  bool is_unsigned = IsUnsignedPrimitive(underlying) ||
                     dwarf_.Unsigned(type, DW_AT_encoding).value_or(0) == DW_ATE_unsigned;
  std::uint16_t count = 0;
  std::uint16_t field_list = kNoType;
  if (!declaration) {
    ByteWriter fields = Start(0x0204);
    for (Dwarf_Die enumerator : dwarf_.Children(type)) {
      if (dwarf_.Tag(enumerator) != DW_TAG_enumerator) continue;
      std::string enumerator_name = dwarf_.Name(enumerator);
      // Values of an unsigned enumeration are read as unsigned, so 0xFFFFFFFF is written with
      // 0x8004 as 4294967295.
      std::int64_t value = is_unsigned
                               ? static_cast<std::int64_t>(
                                     dwarf_.Unsigned(enumerator, DW_AT_const_value).value_or(0))
                               : dwarf_.Signed(enumerator, DW_AT_const_value).value_or(0);
      // Each entry is built separately, so an enumerator that fails leaves the field list
      // untouched and is not counted.
      ByteWriter entry;
      entry.U16(0x0403);
      entry.U16(kPublic);
      if (enumerator_name.size() > kLongestName || !Numeric(entry, value)) {
        Warn(enumerator, "enumerator " + enumerator_name + " cannot be written; left out");
        continue;
      }
      entry.Name(enumerator_name);
      fields.Bytes(entry.bytes());
      fields.LeafPad();
      ++count;
    }
    field_list = Add(Finish(fields));
  }
  ByteWriter w = Start(0x0007);
  w.U16(count);
  w.U16(underlying);
  w.U16(field_list);
  w.U16(declaration ? kForwardReference : 0);
  w.Name(name);
  // No index was reserved beforehand, since enumerators cannot refer back, so the finished record
  // goes through Add and alike enumerations share it.
  std::uint16_t index = Add(Finish(w));
  if (!key.empty()) shared_[key] = index;
  return index;
}

std::vector<std::uint64_t> TypeTranslator::ElementCounts(Dwarf_Die array) {
  std::vector<std::uint64_t> counts;
  for (Dwarf_Die range : dwarf_.Children(array)) {
    if (dwarf_.Tag(range) != DW_TAG_subrange_type) continue;
    std::uint64_t count = 0;  // unknown, as for int a[] or a variable length
    if (std::optional<std::uint64_t> n = dwarf_.Unsigned(range, DW_AT_count)) {
      count = *n;
    } else if (std::optional<std::uint64_t> upper = dwarf_.Unsigned(range, DW_AT_upper_bound)) {
      // upper_bound 9 with no lower bound gives 10 elements.
      count = *upper + 1 - dwarf_.Unsigned(range, DW_AT_lower_bound).value_or(0);
    }
    counts.push_back(count);
  }
  return counts;
}

std::uint16_t TypeTranslator::Array(Dwarf_Die type) {
  std::vector<std::uint64_t> counts = ElementCounts(type);
  std::uint16_t index = TypeOf(type);
  std::uint64_t size = SizeOfTypeOf(type);
  // int a[3][4] is an array of 3 arrays of 4: the innermost record first.
  for (auto count = counts.rbegin(); count != counts.rend(); ++count) {
    // Sizes grow outward: for int a[3][4] the first record holds 4 ints, 16 bytes, and the next
    // holds 3 of those, 48 bytes.
    size *= *count;
    ByteWriter w = Start(0x0003);
    w.U16(index);
    // kInt is the index type; the size is always written with a numeric marker, even when small.
    w.U16(kInt);
    if (size <= 0xFFFF) {
      w.U16(0x8002);
      w.U16(static_cast<std::uint32_t>(size));
    } else if (size <= 0xFFFFFFFFULL) {
      w.U16(0x8004);
      w.U32(static_cast<std::uint32_t>(size));
    } else {
      Warn(type, "an array larger than 4 GB is given as unknown");
      return kNoType;
    }
    w.Name("");
    index = Add(Finish(w));
    if (index == kNoType) return kNoType;
  }
  return index;
}

std::uint16_t TypeTranslator::Procedure(Dwarf_Die die) {
  Dwarf_Off offset = dwarf_.Offset(die);
  auto found = done_.find(offset);
  // done_ is checked here too, so a call that does not go through Index still reuses the record.
  if (found != done_.end()) return found->second;
  std::uint16_t returns = TypeOf(die);
  std::vector<std::uint16_t> arguments;
  for (Dwarf_Die child : dwarf_.Children(die)) {
    int tag = dwarf_.Tag(child);
    if (tag == DW_TAG_formal_parameter) arguments.push_back(TypeOf(child));
    // A ... in the prototype is an argument of type kNoType.
    if (tag == DW_TAG_unspecified_parameters) arguments.push_back(kNoType);
  }
  ByteWriter list = Start(0x0201);
  list.U16(static_cast<std::uint32_t>(arguments.size()));
  for (std::uint16_t argument : arguments) list.U16(argument);
  std::uint16_t list_index = Add(Finish(list));
  ByteWriter w = Start(0x0008);
  w.U16(returns);
  w.U8(0);  // near C call
  w.U8(0);
  w.U16(static_cast<std::uint32_t>(arguments.size()));
  w.U16(list_index);
  std::uint16_t index = Add(Finish(w));
  done_[offset] = index;
  return index;
}

std::uint64_t TypeTranslator::SizeOf(Dwarf_Die type) {
  switch (dwarf_.Tag(type)) {
    case DW_TAG_typedef:
    case DW_TAG_const_type:
    case DW_TAG_volatile_type:
    case DW_TAG_restrict_type:
    case DW_TAG_atomic_type:
      return SizeOfTypeOf(type);
    case DW_TAG_pointer_type:
      // Pointers are 32 bits.
      return 4;
    case DW_TAG_array_type: {
      std::uint64_t size = SizeOfTypeOf(type);
      // An unknown count of 0 makes the whole size 0.
      for (std::uint64_t count : ElementCounts(type)) size *= count;
      return size;
    }
    default:
      return dwarf_.Unsigned(type, DW_AT_byte_size).value_or(0);
  }
}

std::uint16_t TypeTranslator::Reserve() {
  // kFirstRecord + 61440 = 0x10000; the warning is given once, and every later type that needs a
  // record is unknown.
  if (records_.size() >= kMostRecords) {
    if (!full_warned_) warnings_.General("more than 61440 types; the rest are given as unknown");
    full_warned_ = true;
    return kNoType;
  }
  // The slot stays empty until the caller fills it; its index is kFirstRecord plus its position.
  records_.emplace_back();
  return static_cast<std::uint16_t>(kFirstRecord + records_.size() - 1);
}

// Records that come out alike are one type: the pointers, arrays and procedure types of a
// header's types repeat in every unit that uses them.
std::uint16_t TypeTranslator::Add(std::vector<std::uint8_t> record) {
  // The record is copied into records_ and then moved into the map as the key.
  if (auto same = by_content_.find(record); same != by_content_.end()) return same->second;
  std::uint16_t index = Reserve();
  if (index == kNoType) return kNoType;
  records_[index - kFirstRecord] = record;
  by_content_.emplace(std::move(record), index);
  return index;
}

std::string TypeTranslator::SharingKey(Dwarf_Die type, const char* kind,
                                       const std::string& typedef_name) {
  bool declaration = dwarf_.Flag(type, DW_AT_declaration);
  auto [file, line] = dwarf_.Place(type);
  // An empty key, for a definition with no declaring file, turns sharing off.
  if (file.empty() && !declaration) return "";
  std::string tag = dwarf_.Name(type);
  // An anonymous type keys on its typedef name behind a slash, as in structure /T.
  std::string key = kind + (tag.empty() ? "/" + typedef_name : tag);
  // Declarations share by kind and name alone, as structure node|declared; definitions add file,
  // line, column and size, as structure node|F:12:8|16 for a file F.
  if (declaration) return key + "|declared";
  return key + "|" + file + ":" + std::to_string(line) + ":" +
         std::to_string(dwarf_.Unsigned(type, DW_AT_decl_column).value_or(0)) + "|" +
         std::to_string(dwarf_.Unsigned(type, DW_AT_byte_size).value_or(0));
}

void TypeTranslator::NoteDefinitions(Dwarf_Die unit) {
  // Only the unit's direct children are looked at; try_emplace keeps the first definition noted
  // for each kind and name across every unit noted.
  for (Dwarf_Die child : dwarf_.Children(unit)) {
    const char* kind = nullptr;
    switch (dwarf_.Tag(child)) {
      case DW_TAG_structure_type:
        kind = "structure ";
        break;
      case DW_TAG_union_type:
        kind = "union ";
        break;
      case DW_TAG_enumeration_type:
        kind = "enumeration ";
        break;
      default:
        continue;
    }
    std::string name = dwarf_.Name(child);
    if (!name.empty() && !dwarf_.Flag(child, DW_AT_declaration))
      definitions_.try_emplace(kind + name, dwarf_.Offset(child));
  }
}

std::uint16_t TypeTranslator::DefinitionOf(Dwarf_Die declaration, const char* kind) {
  // Only definitions noted before a declaration is translated can stand in for it.
  auto found = definitions_.find(kind + dwarf_.Name(declaration));
  if (found == definitions_.end()) return kNoType;
  Dwarf_Die definition = dwarf_.At(found->second);
  // The definition carries its own name, so no typedef name is passed.
  return definition ? Index(definition, "") : kNoType;
}

void TypeTranslator::Warn(Dwarf_Die die, const std::string& text) {
  auto [file, line] = dwarf_.Place(die);
  warnings_.At(file, line, text);
}

}  // namespace mirel::votsys::cv
