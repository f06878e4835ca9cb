/*
 * Lets libdwarf read DWARF from a loaded PeImage through the object-access interface, and wraps
 * the libdwarf calls used to walk units and DIEs. The constructor lists the .debug_* sections
 * after an empty slot 0 and fills a method table whose static callbacks receive this object as
 * self. Open starts libdwarf over it and the destructor finishes it. Accessors give an empty
 * optional, 0, "" or false when libdwarf reports no entry or an error, and error_ keeps the last
 * error. The PeImage must outlive this object, because libdwarf is handed pointers into its bytes.
 */
#include "votsys/codeview/dwarf_image.h"

#include <filesystem>

namespace mirel::votsys::cv {

std::string AbsoluteName(const std::string& name, const std::string& directory) {
  std::filesystem::path path(name);
  // "a.c" in "/src/x/../y" becomes "/src/y/a.c". An absolute name ignores the directory.
  if (path.is_relative() && !directory.empty()) path = std::filesystem::path(directory) / path;
  return path.lexically_normal().string();
}

namespace {

bool IsDwarfSection(const std::string& name) { return name.rfind(".debug_", 0) == 0; }

}  // namespace

DwarfImage::DwarfImage(const PeImage& image) : image_(image) {
  // Slot 0 holds no section: SectionInfo describes it as empty and LoadSection never loads it.
  sections_.push_back(nullptr);
  for (const auto& section : image.sections())
    if (IsDwarfSection(section.name)) sections_.push_back(&section);
  // The callbacks are static and recover the object from access_.object, set below.
  methods_.get_section_info = &DwarfImage::SectionInfo;
  methods_.get_byte_order = &DwarfImage::ByteOrder;
  methods_.get_length_size = &DwarfImage::LengthSize;
  methods_.get_pointer_size = &DwarfImage::PointerSize;
  methods_.get_section_count = &DwarfImage::SectionCount;
  methods_.load_section = &DwarfImage::LoadSection;
  access_.object = this;
  access_.methods = &methods_;
}

DwarfImage::~DwarfImage() {
  // Open leaves debug_ null when it fails, so only a started libdwarf is finished here.
  if (debug_) dwarf_object_finish(debug_, &error_);
}

bool DwarfImage::Open(std::string* error) {
  // With only the empty slot the image has no DWARF, and Open returns false without setting
  // *error.
  if (sections_.size() == 1) return false;
  int rc = dwarf_object_init_b(&access_, nullptr, nullptr, DW_GROUPNUMBER_ANY, &debug_, &error_);
  if (rc == DW_DLV_OK) return true;
  // A no-entry result also returns false but leaves *error unchanged.
  if (rc == DW_DLV_ERROR) *error = dwarf_errmsg(error_);
  debug_ = nullptr;
  return false;
}

int DwarfImage::SectionInfo(void* self, Dwarf_Half index, Dwarf_Obj_Access_Section* out, int*) {
  auto* me = static_cast<DwarfImage*>(self);
  if (index >= me->sections_.size()) return DW_DLV_NO_ENTRY;
  *out = {};
  // Slot 0 gets an empty name, never a null one.
  out->name = "";
  if (const PeSection* section = me->sections_[index]) {
    // The address given is the section's virtual address, not its RVA.
    out->addr = me->image_.image_base() + section->virtual_address;
    out->size = me->image_.Contents(*section).size();
    out->name = section->name.c_str();
  }
  return DW_DLV_OK;
}

Dwarf_Endianness DwarfImage::ByteOrder(void*) { return DW_OBJECT_LSB; }
// Offsets and addresses are 32 bits wide and little-endian.
Dwarf_Small DwarfImage::LengthSize(void*) { return 4; }
Dwarf_Small DwarfImage::PointerSize(void*) { return 4; }

Dwarf_Unsigned DwarfImage::SectionCount(void* self) {
  return static_cast<DwarfImage*>(self)->sections_.size();
}

int DwarfImage::LoadSection(void* self, Dwarf_Half index, Dwarf_Small** data, int*) {
  auto* me = static_cast<DwarfImage*>(self);
  if (index == 0 || index >= me->sections_.size()) return DW_DLV_NO_ENTRY;
  std::string_view contents = me->image_.Contents(*me->sections_[index]);
  // An empty section is reported as absent.
  if (contents.empty()) return DW_DLV_NO_ENTRY;
  // libdwarf only reads the sections it is handed.
  *data = reinterpret_cast<Dwarf_Small*>(const_cast<char*>(contents.data()));
  return DW_DLV_OK;
}

std::vector<Dwarf_Die> DwarfImage::Units() {
  std::vector<Dwarf_Die> units;
  // Steps through the unit headers until libdwarf reports no more or fails. A null sibling then
  // gives the unit's own DIE.
  for (;;) {
    Dwarf_Unsigned length = 0, type_offset = 0, next = 0;
    Dwarf_Half version = 0, address_size = 0, length_size = 0, extension_size = 0, unit_type = 0;
    Dwarf_Off abbrev = 0;
    Dwarf_Sig8 signature;
    int rc = dwarf_next_cu_header_d(debug_, true, &length, &version, &abbrev, &address_size,
                                    &length_size, &extension_size, &signature, &type_offset, &next,
                                    &unit_type, &error_);
    if (rc != DW_DLV_OK) break;
    Dwarf_Die unit = nullptr;
    if (dwarf_siblingof_b(debug_, nullptr, true, &unit, &error_) == DW_DLV_OK)
      units.push_back(unit);
  }
  return units;
}

int DwarfImage::Tag(Dwarf_Die die) {
  Dwarf_Half tag = 0;
  return dwarf_tag(die, &tag, &error_) == DW_DLV_OK ? tag : 0;
}

std::string DwarfImage::Name(Dwarf_Die die) {
  char* name = nullptr;
  return dwarf_diename(die, &name, &error_) == DW_DLV_OK ? name : "";
}

Dwarf_Off DwarfImage::Offset(Dwarf_Die die) {
  Dwarf_Off offset = 0;
  dwarf_dieoffset(die, &offset, &error_);
  return offset;
}

std::vector<Dwarf_Die> DwarfImage::Children(Dwarf_Die die) {
  std::vector<Dwarf_Die> children;
  Dwarf_Die child = nullptr;
  // Collects the first child, then its siblings in order. An error stops the list early.
  if (dwarf_child(die, &child, &error_) != DW_DLV_OK) return children;
  while (child) {
    children.push_back(child);
    Dwarf_Die next = nullptr;
    if (dwarf_siblingof_b(debug_, child, true, &next, &error_) != DW_DLV_OK) break;
    child = next;
  }
  return children;
}

bool DwarfImage::Has(Dwarf_Die die, int attr) {
  Dwarf_Bool has = false;
  return dwarf_hasattr(die, static_cast<Dwarf_Half>(attr), &has, &error_) == DW_DLV_OK && has;
}

bool DwarfImage::Flag(Dwarf_Die die, int attr) {
  Dwarf_Attribute a = nullptr;
  if (dwarf_attr(die, static_cast<Dwarf_Half>(attr), &a, &error_) != DW_DLV_OK) return false;
  Dwarf_Bool value = false;
  return dwarf_formflag(a, &value, &error_) == DW_DLV_OK && value;
}

std::optional<std::uint64_t> DwarfImage::Unsigned(Dwarf_Die die, int attr) {
  Dwarf_Attribute a = nullptr;
  if (dwarf_attr(die, static_cast<Dwarf_Half>(attr), &a, &error_) != DW_DLV_OK) return {};
  Dwarf_Unsigned value = 0;
  // formudata fails for forms that are not constants, which yields an empty optional.
  if (dwarf_formudata(a, &value, &error_) != DW_DLV_OK) return {};
  return value;
}

std::optional<std::int64_t> DwarfImage::Signed(Dwarf_Die die, int attr) {
  Dwarf_Attribute a = nullptr;
  if (dwarf_attr(die, static_cast<Dwarf_Half>(attr), &a, &error_) != DW_DLV_OK) return {};
  Dwarf_Signed value = 0;
  if (dwarf_formsdata(a, &value, &error_) != DW_DLV_OK) return {};
  return value;
}

std::optional<std::string> DwarfImage::String(Dwarf_Die die, int attr) {
  Dwarf_Attribute a = nullptr;
  if (dwarf_attr(die, static_cast<Dwarf_Half>(attr), &a, &error_) != DW_DLV_OK) return {};
  char* value = nullptr;
  if (dwarf_formstring(a, &value, &error_) != DW_DLV_OK) return {};
  return std::string(value);
}

std::optional<Dwarf_Die> DwarfImage::Reference(Dwarf_Die die, int attr) {
  Dwarf_Attribute a = nullptr;
  if (dwarf_attr(die, static_cast<Dwarf_Half>(attr), &a, &error_) != DW_DLV_OK) return {};
  Dwarf_Off offset = 0;
  // A section-wide offset, so the target can lie in another unit.
  if (dwarf_global_formref(a, &offset, &error_) != DW_DLV_OK) return {};
  Dwarf_Die target = At(offset);
  if (!target) return {};
  return target;
}

Dwarf_Die DwarfImage::At(Dwarf_Off offset) {
  Dwarf_Die die = nullptr;
  return dwarf_offdie_b(debug_, offset, true, &die, &error_) == DW_DLV_OK ? die : nullptr;
}

std::optional<std::vector<LocationOp>> DwarfImage::Expression(Dwarf_Die die, int attr) {
  Dwarf_Attribute a = nullptr;
  if (dwarf_attr(die, static_cast<Dwarf_Half>(attr), &a, &error_) != DW_DLV_OK) return {};
  Dwarf_Loc_Head_c head = nullptr;
  Dwarf_Unsigned count = 0;
  if (dwarf_get_loclist_c(a, &head, &count, &error_) != DW_DLV_OK) return {};
  std::optional<std::vector<LocationOp>> result;
  unsigned int kind = 0;
  // Only a single plain expression is read. A location list, or a count other than 1, yields an
  // empty optional.
  if (count == 1 && dwarf_get_loclist_head_kind(head, &kind, &error_) == DW_DLV_OK &&
      kind == DW_LKIND_expression) {
    Dwarf_Small entry_kind = 0, source = 0;
    Dwarf_Unsigned raw_low = 0, raw_high = 0, op_count = 0, expression_offset = 0, desc_offset = 0;
    Dwarf_Bool no_address = false;
    Dwarf_Addr low = 0, high = 0;
    Dwarf_Locdesc_c desc = nullptr;
    if (dwarf_get_locdesc_entry_d(head, 0, &entry_kind, &raw_low, &raw_high, &no_address, &low,
                                  &high, &op_count, &desc, &source, &expression_offset,
                                  &desc_offset, &error_) == DW_DLV_OK) {
      result.emplace();
      for (Dwarf_Unsigned i = 0; i < op_count; ++i) {
        Dwarf_Small op = 0;
        Dwarf_Unsigned a1 = 0, a2 = 0, a3 = 0, branch = 0;
        if (dwarf_get_location_op_value_c(desc, i, &op, &a1, &a2, &a3, &branch, &error_) !=
            DW_DLV_OK) {
          // One unreadable operation discards the whole expression.
          result.reset();
          break;
        }
        // Only the operation and its first operand are kept.
        result->push_back({op, a1});
      }
    }
  }
  // Freed on every path that got a head, whether or not an expression was read.
  dwarf_loc_head_c_dealloc(head);
  return result;
}

std::pair<std::string, unsigned> DwarfImage::Place(Dwarf_Die die) {
  // A missing file or line becomes 0, and file 0 then falls outside the range check below.
  std::uint64_t file = Unsigned(die, DW_AT_decl_file).value_or(0);
  std::uint64_t line = Unsigned(die, DW_AT_decl_line).value_or(0);
  Dwarf_Off unit_offset = 0;
  Dwarf_Half version = 0, offset_size = 0;
  if (dwarf_CU_dieoffset_given_die(die, &unit_offset, &error_) != DW_DLV_OK ||
      dwarf_get_version_of_die(die, &version, &offset_size) != DW_DLV_OK)
    return {"", 0};
  // The first lookup in a unit fills its file list. A list that cannot be read stays cached empty,
  // so later lookups there give "".
  auto [files, fresh] = unit_files_.try_emplace(unit_offset);
  if (fresh) {
    Dwarf_Die unit = At(unit_offset);
    std::string directory = unit ? String(unit, DW_AT_comp_dir).value_or("") : "";
    char** names = nullptr;
    Dwarf_Signed count = 0;
    if (unit && dwarf_srcfiles(unit, &names, &count, &error_) == DW_DLV_OK)
      for (Dwarf_Signed i = 0; i < count; ++i)
        files->second.push_back(AbsoluteName(names[i], directory));
  }
  // With decl_file 1, DWARF 4 takes list entry 0 and DWARF 5 takes entry 1.
  std::uint64_t first = version >= 5 ? 0 : 1;  // DWARF 5 counts the files from 0
  // Out-of-range or absent files give {"", 0}.
  if (file < first || file - first >= files->second.size()) return {"", 0};
  return {files->second[file - first], static_cast<unsigned>(line)};
}

bool DwarfImage::CodeRange(Dwarf_Die die, std::uint64_t* low, std::uint64_t* high) {
  Dwarf_Addr lowpc = 0, highpc = 0;
  Dwarf_Half form = 0;
  Dwarf_Form_Class form_class = DW_FORM_CLASS_UNKNOWN;
  if (dwarf_lowpc(die, &lowpc, &error_) != DW_DLV_OK) return false;
  if (dwarf_highpc_b(die, &highpc, &form, &form_class, &error_) != DW_DLV_OK) return false;
  // DWARF 4 gives the high end as a length from the low one.
  if (form_class == DW_FORM_CLASS_CONSTANT) highpc += lowpc;
  *low = lowpc;
  *high = highpc;
  // An empty or reversed range counts as no code, even though low and high are still stored.
  return highpc > lowpc;
}

}  // namespace mirel::votsys::cv
