#pragma once
// libdwarf over the DWARF sections of a PE image, read in place through libdwarf's object
// access interface, and the few questions votcv asks of a DIE.
#include <libdwarf/dwarf.h>
#include <libdwarf/libdwarf.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "votsys/core/pe_image.h"

namespace mirel::votsys::cv {

// name made absolute against directory, with "." and ".." taken out.
std::string AbsoluteName(const std::string& name, const std::string& directory);

// One operation of a location expression.
struct LocationOp {
  int op = 0;
  std::uint64_t operand = 0;
};

class DwarfImage {
 public:
  explicit DwarfImage(const PeImage& image);
  ~DwarfImage();
  DwarfImage(const DwarfImage&) = delete;
  DwarfImage& operator=(const DwarfImage&) = delete;

  // False when the image has no DWARF; error says why when it has but cannot be read.
  bool Open(std::string* error);
  Dwarf_Debug debug() const { return debug_; }

  // The compilation units of .debug_info.
  std::vector<Dwarf_Die> Units();

  int Tag(Dwarf_Die die);
  std::string Name(Dwarf_Die die);
  Dwarf_Off Offset(Dwarf_Die die);
  std::vector<Dwarf_Die> Children(Dwarf_Die die);
  bool Has(Dwarf_Die die, int attr);
  bool Flag(Dwarf_Die die, int attr);
  std::optional<std::uint64_t> Unsigned(Dwarf_Die die, int attr);
  std::optional<std::int64_t> Signed(Dwarf_Die die, int attr);
  std::optional<std::string> String(Dwarf_Die die, int attr);
  // The DIE an attribute refers to.
  std::optional<Dwarf_Die> Reference(Dwarf_Die die, int attr);
  Dwarf_Die At(Dwarf_Off offset);
  // A single location expression; nothing for a location list or a missing attribute.
  std::optional<std::vector<LocationOp>> Expression(Dwarf_Die die, int attr);
  // Where a DIE is declared: the absolute file name and the line; ("", 0) when it does not say.
  std::pair<std::string, unsigned> Place(Dwarf_Die die);
  // [low, high) of a subprogram or unit, when it has one.
  bool CodeRange(Dwarf_Die die, std::uint64_t* low, std::uint64_t* high);

 private:
  static int SectionInfo(void* self, Dwarf_Half index, Dwarf_Obj_Access_Section* out, int* error);
  static Dwarf_Endianness ByteOrder(void*);
  static Dwarf_Small LengthSize(void*);
  static Dwarf_Small PointerSize(void*);
  static Dwarf_Unsigned SectionCount(void* self);
  static int LoadSection(void* self, Dwarf_Half index, Dwarf_Small** data, int* error);

  const PeImage& image_;
  // Index 0 stands for the empty first section libdwarf expects of an object file.
  std::vector<const PeSection*> sections_;
  Dwarf_Obj_Access_Methods methods_{};
  Dwarf_Obj_Access_Interface access_{};
  Dwarf_Debug debug_ = nullptr;
  Dwarf_Error error_ = nullptr;
  std::map<Dwarf_Off, std::vector<std::string>> unit_files_;  // absolute, by unit
};

}  // namespace mirel::votsys::cv
