/*
 * Reads one DWARF compilation unit into a CodeView Module: its source files, procedures with their
 * locals and function statics, unit-level data, string constants and the address span they cover.
 * Read is the entry point; ReadProcedure feeds ReadLocals and ReadLocal, and both ReadLocal and
 * ReadData get fixed addresses through DataAt. Types come from TypeTranslator and procedure names
 * from LinkerNames. ReadProcedure sets function_, which ReadLocal's warnings use, so a procedure's
 * locals must be read after it. Anything that cannot be described is left out, with a warning
 * placed at the DIE's file and line.
 */
#include "votsys/codeview/unit_reader.h"

#include <algorithm>
#include <filesystem>

#include "votsys/codeview/line_table.h"
#include "votsys/codeview/string_constants.h"

namespace mirel::votsys::cv {
namespace {

// Names and file names longer than this are dropped with a warning rather than cut short.
constexpr std::size_t kLongestName = 255;
constexpr int kFirstRegister = 0x11;  // CodeView's EAX; DWARF numbers eax..edi 0..7 alike

// Reinterprets the operand as two's complement, so an operand of 0xFFFFFFFFFFFFFFF4 gives -12.
std::int64_t SignedOperand(std::uint64_t operand) { return static_cast<std::int64_t>(operand); }

// Guards the narrowing of frame offsets to std::int32_t in ReadLocal.
bool Fits32(std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }

}  // namespace

// The error_code overload makes a filesystem error count as "not a regular file" instead of
// throwing.
bool UnitReader::IsUsers(Dwarf_Die unit) {
  std::string directory = dwarf_.String(unit, DW_AT_comp_dir).value_or("");
  std::string source = AbsoluteName(dwarf_.Name(unit), directory);
  std::error_code error;
  return !source.empty() && std::filesystem::is_regular_file(source, error);
}

void UnitReader::Read(Dwarf_Die unit, Module* module, std::vector<DataSymbol>* globals) {
  std::string directory = dwarf_.String(unit, DW_AT_comp_dir).value_or("");
  module->name = AbsoluteName(dwarf_.Name(unit), directory);
  LineTable lines(dwarf_, unit, directory, warnings_);
  for (const SourceFile& file : lines.files()) {
    // A dropped file's line ranges are also absent from the module's start and end computed below.
    if (file.name.size() <= kLongestName) {
      module->files.push_back(file);
    } else {
      warnings_.At(file.name, 1, "a file name longer than 255 characters; its lines are left out");
    }
  }
  // Only the unit's direct children are visited.
  for (Dwarf_Die child : dwarf_.Children(unit)) {
    int tag = dwarf_.Tag(child);
    if (tag == DW_TAG_subprogram) ReadProcedure(child, lines, module);
    if (tag == DW_TAG_variable) ReadData(child, module, globals);
  }
  module->constants = StringConstants(unit, directory);

  // The module's code: from its first to the end of its last line range or procedure.
  bool any = false;
  // The first call sets start and end outright, and later calls only widen them. For example, a
  // range 0x1000..0x1040 followed by a procedure at 0x0FF0 of length 0x20 gives 0x0FF0..0x1040.
  // With no files and no procedures, start and end keep the values they had.
  auto cover = [&](std::uint32_t start, std::uint32_t end) {
    module->start = any ? std::min(module->start, start) : start;
    module->end = any ? std::max(module->end, end) : end;
    any = true;
  };
  for (const SourceFile& file : module->files)
    for (const LineRange& range : file.ranges) cover(range.start, range.end);
  for (const Procedure& procedure : module->procedures)
    cover(procedure.start, procedure.start + procedure.length);
}

void UnitReader::ReadProcedure(Dwarf_Die subprogram, const LineTable& lines, Module* module) {
  std::uint64_t low = 0, high = 0;
  if (!dwarf_.CodeRange(subprogram, &low, &high)) return;  // a declaration
  // An out-of-line definition points back to its declaring DIE, which holds the name and
  // DW_AT_external.
  Dwarf_Die declaration = Declaration(subprogram);
  std::string plain = dwarf_.Name(declaration);
  function_ = plain;
  Procedure procedure;
  // The length check applies to the name LinkerNames returns for this start address, while the
  // warning shows the plain DWARF name.
  procedure.name = names_.Of(static_cast<std::uint32_t>(low), plain);
  if (procedure.name.size() > kLongestName) {
    Warn(subprogram, "the name of " + plain + " is longer than 255 characters; left out");
    return;
  }
  procedure.global = dwarf_.Flag(declaration, DW_AT_external);
  procedure.start = static_cast<std::uint32_t>(low);
  procedure.length = static_cast<std::uint32_t>(high - low);
  procedure.type = types_.Procedure(subprogram);
  // The body begins at the function's second line (the first is the prologue's), the epilogue
  // at its last. A function on one line has one line row: then gcc's rows within that line tell.
  for (const std::vector<std::uint32_t>* addresses :
       {&lines.line_starts(), &lines.row_addresses()}) {
    // Both lists must be sorted for lower_bound, and high is exclusive. With addresses {0x1000,
    // 0x1006, 0x1020, 0x1030}, start 0x1000 and high 0x1030, two rows lie inside the range before
    // 0x1030, giving debug_start 6 and debug_end 0x20. If neither list has two rows in the range,
    // both fields keep their defaults.
    auto first = std::lower_bound(addresses->begin(), addresses->end(), procedure.start);
    auto last = std::lower_bound(first, addresses->end(), static_cast<std::uint32_t>(high));
    if (last - first < 2) continue;
    procedure.debug_start = *(first + 1) - procedure.start;
    procedure.debug_end = *(last - 1) - procedure.start;
    break;
  }

  // After the prologue the frame base (the call frame address) lies 8 bytes above EBP.
  std::optional<std::int64_t> frame_bias;
  // Only one-operation frame bases are used. The CFA sits 8 above EBP because the return address
  // and the saved EBP take 4 bytes each. DW_OP_breg5 is EBP-relative, so its own operand is the
  // bias. Any other form leaves frame_bias empty, and DW_OP_fbreg locals then fall through to the
  // warning in ReadLocal.
  if (auto base = dwarf_.Expression(subprogram, DW_AT_frame_base); base && base->size() == 1) {
    const LocationOp& op = base->front();
    if (op.op == DW_OP_call_frame_cfa) frame_bias = 8;
    if (op.op == DW_OP_breg5) frame_bias = SignedOperand(op.operand);
  }
  ReadLocals(subprogram, frame_bias, &procedure);
  module->procedures.push_back(std::move(procedure));
}

void UnitReader::ReadLocals(Dwarf_Die scope, std::optional<std::int64_t> frame_bias,
                            Procedure* procedure) {
  // Tags other than parameters, variables and lexical blocks are ignored.
  for (Dwarf_Die child : dwarf_.Children(scope)) {
    switch (dwarf_.Tag(child)) {
      case DW_TAG_formal_parameter:
      case DW_TAG_variable:
        ReadLocal(child, frame_bias, procedure);
        break;
      case DW_TAG_lexical_block:
        ReadLocals(child, frame_bias, procedure);  // nested blocks' locals belong to the function
        break;
    }
  }
}

void UnitReader::ReadLocal(Dwarf_Die variable, std::optional<std::int64_t> frame_bias,
                           Procedure* procedure) {
  std::string name = dwarf_.Name(variable);
  // Unnamed locals, and locals that are only declared (an extern inside a function), are skipped
  // without a warning.
  if (name.empty() || dwarf_.Flag(variable, DW_AT_declaration)) return;
  std::string owner = " in " + function_;
  if (name.size() > kLongestName) {
    Warn(variable, "a local name longer than 255 characters" + owner + " is left out");
    return;
  }
  auto location = dwarf_.Expression(variable, DW_AT_location);
  // "Moves between places" covers an attribute that is present but that Expression does not return
  // as one expression.
  if (!location || location->size() != 1) {
    std::string why = !dwarf_.Has(variable, DW_AT_location) ? " has no place in memory"
                      : !location                           ? " moves between places"
                                                            : " has a computed address";
    Warn(variable, "local " + name + owner + why + "; left out of the debug information");
    return;
  }
  const LocationOp& op = location->front();
  Local local;
  local.name = name;
  // A DW_OP_addr local is a function-level static; it goes to the procedure's statics, or is
  // dropped by DataAt with a warning.
  if (op.op == DW_OP_addr) {
    DataSymbol data;
    if (DataAt(variable, name, &data)) procedure->statics.push_back(data);
    return;
  }
  if (op.op == DW_OP_fbreg && frame_bias) {
    // A frame-base operand of -12 with a bias of 8 gives an EBP offset of -4.
    std::int64_t offset = SignedOperand(op.operand) + *frame_bias;
    if (!Fits32(offset))
      return Warn(variable, "local " + name + owner + " lies too far from EBP; left out");
    local.value = static_cast<std::int32_t>(offset);
  } else if (op.op == DW_OP_breg5) {
    // Already relative to EBP, so no frame bias is added.
    local.value = static_cast<std::int32_t>(SignedOperand(op.operand));
  } else if (op.op >= DW_OP_reg0 && op.op <= DW_OP_reg7) {
    local.in_register = true;
    local.value = kFirstRegister + (op.op - DW_OP_reg0);
  } else if (op.op == DW_OP_regx && op.operand <= 7) {
    local.in_register = true;
    local.value = kFirstRegister + static_cast<int>(op.operand);
  } else {
    std::string why = op.op == DW_OP_breg4 ? " lies on a realigned stack (ESP-relative)"
                                           : " is not at a fixed place from EBP";
    Warn(variable, "local " + name + owner + why + "; left out of the debug information");
    return;
  }
  // The type is asked for only once the location has been accepted.
  local.type = types_.TypeOf(variable);
  procedure->locals.push_back(local);
}

void UnitReader::ReadData(Dwarf_Die variable, Module* module, std::vector<DataSymbol>* globals) {
  // Declaration-only entries are skipped. Whether the symbol goes to globals or to the module's
  // statics depends on DW_AT_external of the declaring DIE.
  if (dwarf_.Flag(variable, DW_AT_declaration)) return;
  Dwarf_Die declaration = Declaration(variable);
  std::string name = dwarf_.Name(declaration);
  if (name.empty()) return;
  if (name.size() > kLongestName)
    return Warn(variable, "a variable name longer than 255 characters is left out");
  DataSymbol symbol;
  if (!DataAt(variable, name, &symbol)) return;
  (dwarf_.Flag(declaration, DW_AT_external) ? *globals : module->statics).push_back(symbol);
}

bool UnitReader::DataAt(Dwarf_Die variable, const std::string& name, DataSymbol* symbol) {
  auto location = dwarf_.Expression(variable, DW_AT_location);
  // A variable with no DW_AT_location at all is dropped silently; one with any location other than
  // a single DW_OP_addr gets a warning.
  if (!location || location->size() != 1 || location->front().op != DW_OP_addr) {
    if (dwarf_.Has(variable, DW_AT_location))
      Warn(variable,
           "variable " + name + " has no fixed address; left out of the debug information");
    return false;
  }
  std::uint32_t address = static_cast<std::uint32_t>(location->front().operand);
  // The address is absolute. The image base is compared first so that the subtraction cannot wrap:
  // a base of 0x400000 and an address of 0x402010 give RVA 0x2010. A section number of 0 means no
  // section holds the address.
  if (address < image_.image_base() || image_.SectionOfRva(address - image_.image_base()) == 0) {
    Warn(variable, "variable " + name + " lies in no section; left out of the debug information");
    return false;
  }
  symbol->name = name;
  symbol->address = address;
  // The type is read from the declaring DIE, as for the name.
  symbol->type = types_.TypeOf(Declaration(variable));
  return true;
}

Dwarf_Die UnitReader::Declaration(Dwarf_Die die) {
  // DW_AT_specification is tried before DW_AT_abstract_origin, and only one hop is followed.
  for (int attr : {DW_AT_specification, DW_AT_abstract_origin})
    if (auto target = dwarf_.Reference(die, attr)) return *target;
  return die;
}

void UnitReader::Warn(Dwarf_Die die, const std::string& text) {
  // Warnings::At reports through General when Place yields no file.
  auto [file, line] = dwarf_.Place(die);
  warnings_.At(file, line, text);
}

}  // namespace mirel::votsys::cv
