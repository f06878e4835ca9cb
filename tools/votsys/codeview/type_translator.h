#pragma once
// DWARF types as CodeView 4 type indices and records: primitives and pointers to them by their
// reserved indices, typedefs and qualifiers looked through, structures, unions, enumerations,
// bitfields, arrays and procedure types as records.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "votsys/codeview/dwarf_image.h"
#include "votsys/codeview/warnings.h"

namespace mirel::votsys::cv {

inline constexpr std::uint16_t kNoType = 0x0000;
inline constexpr std::uint16_t kVoid = 0x0003;
inline constexpr std::uint16_t kInt = 0x0074;
inline constexpr std::uint16_t kFirstRecord = 0x1000;

class TypeTranslator {
 public:
  TypeTranslator(DwarfImage& dwarf, Warnings& warnings,
                 std::vector<std::vector<std::uint8_t>>& records)
      : dwarf_(dwarf), warnings_(warnings), records_(records) {}
  // Notes the named structures, unions and enumerations a unit defines, so that a unit that only
  // declares one (a pointer to an opaque structure) can give the definition instead.
  void NoteDefinitions(Dwarf_Die unit);

  // The index of the type the DIE's DW_AT_type names; void when it names none.
  std::uint16_t TypeOf(Dwarf_Die die);
  // The procedure type of a subprogram or subroutine type.
  std::uint16_t Procedure(Dwarf_Die die);
  // Size in bytes of the type the DIE's DW_AT_type names.
  std::uint64_t SizeOfTypeOf(Dwarf_Die die);

 private:
  std::uint16_t Index(Dwarf_Die type, const std::string& typedef_name);
  std::uint16_t Translate(Dwarf_Die type, const std::string& typedef_name);
  std::uint16_t Primitive(Dwarf_Die type);
  std::uint16_t Pointer(Dwarf_Die type);
  std::uint16_t Aggregate(Dwarf_Die type, bool is_union, const std::string& typedef_name);
  std::uint16_t Enumeration(Dwarf_Die type, const std::string& typedef_name);
  std::uint16_t Array(Dwarf_Die type);
  std::vector<std::uint64_t> ElementCounts(Dwarf_Die array);
  std::uint16_t Bitfield(Dwarf_Die member, std::uint16_t type, std::uint64_t* byte_offset);
  std::uint64_t SizeOf(Dwarf_Die type);
  std::string TagName(Dwarf_Die type, const std::string& typedef_name);
  std::uint16_t Add(std::vector<std::uint8_t> record);
  std::uint16_t Reserve();
  // The key under which a definition is shared by every unit that includes it; "" for none.
  std::string SharingKey(Dwarf_Die type, const char* kind, const std::string& typedef_name);
  // The definition another unit gives of a declared type, or kNoType.
  std::uint16_t DefinitionOf(Dwarf_Die declaration, const char* kind);
  void Warn(Dwarf_Die die, const std::string& text);

  DwarfImage& dwarf_;
  Warnings& warnings_;
  std::vector<std::vector<std::uint8_t>>& records_;
  std::map<Dwarf_Off, std::uint16_t> done_;
  std::map<std::string, Dwarf_Off> definitions_;  // by kind and tag
  std::map<std::string, std::uint16_t> shared_;   // by SharingKey
  std::map<std::vector<std::uint8_t>, std::uint16_t> by_content_;
  bool full_warned_ = false;
  unsigned unnamed_ = 0;
};

}  // namespace mirel::votsys::cv
