#pragma once
// One compilation unit of the user's program as a CodeView module: its procedures with their
// locals, its static and global data and its lines.
#include <string>
#include <vector>

#include "votsys/codeview/dwarf_image.h"
#include "votsys/codeview/line_table.h"
#include "votsys/codeview/linker_names.h"
#include "votsys/codeview/program.h"
#include "votsys/codeview/type_translator.h"
#include "votsys/codeview/warnings.h"

namespace mirel::votsys::cv {

class UnitReader {
 public:
  UnitReader(DwarfImage& dwarf, TypeTranslator& types, const PeImage& image,
             const LinkerNames& names, Warnings& warnings)
      : dwarf_(dwarf), types_(types), image_(image), names_(names), warnings_(warnings) {}

  // The user's units are those whose source file exists here; not so the prebuilt units of the
  // C runtime.
  bool IsUsers(Dwarf_Die unit);
  // Reads one of the user's units; its global data goes to globals.
  void Read(Dwarf_Die unit, Module* module, std::vector<DataSymbol>* globals);

 private:
  void ReadProcedure(Dwarf_Die subprogram, const LineTable& lines, Module* module);
  void ReadLocals(Dwarf_Die scope, std::optional<std::int64_t> frame_bias, Procedure* procedure);
  void ReadLocal(Dwarf_Die variable, std::optional<std::int64_t> frame_bias, Procedure* procedure);
  void ReadData(Dwarf_Die variable, Module* module, std::vector<DataSymbol>* globals);
  // The data symbol of a variable at a fixed address; false (warned) when it has none.
  bool DataAt(Dwarf_Die variable, const std::string& name, DataSymbol* symbol);
  // The DIE that carries a definition's name, type and linkage.
  Dwarf_Die Declaration(Dwarf_Die die);
  void Warn(Dwarf_Die die, const std::string& text);

  DwarfImage& dwarf_;
  TypeTranslator& types_;
  const PeImage& image_;
  const LinkerNames& names_;
  Warnings& warnings_;
  std::string function_;  // the procedure being read, for warnings
};

}  // namespace mirel::votsys::cv
