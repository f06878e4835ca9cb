// votcv: adds CodeView 4 information, translated from the image's DWARF, to a linked image.
// votlnk runs it after every link that keeps the debug information.
#include <cstdio>

#include "votsys/codeview/codeview_writer.h"
#include "votsys/codeview/debug_section.h"
#include "votsys/codeview/dwarf_image.h"
#include "votsys/codeview/linker_names.h"
#include "votsys/codeview/type_translator.h"
#include "votsys/codeview/unit_reader.h"
#include "votsys/core/pe_image.h"
#include "votsys/core/tool_main.h"

using namespace mirel::votsys;

namespace {

const char kUsage[] =
    "Usage: votcv [-rdata] <image>\n"
    "Adds CodeView 4 information, read from the image's DWARF, in a new .debug section.\n"
    "  -rdata   put the debug directory at the end of .rdata instead of in .debug\n"
    "Only the compilation units whose source files exist here are described. What CodeView\n"
    "cannot express is left out with a warning.\n";

// The debugger gives each module one range of code, from its first address to its last. When
// the compiler moved some of a unit's code elsewhere (main into .text.startup at -O2), that range
// takes in other modules' code: say so rather than leave the user to wonder.
void WarnOfOverlaps(const cv::Program& program, cv::Warnings& warnings) {
  for (const cv::Module& a : program.modules)
    for (const cv::Module& b : program.modules)
      if (&a != &b && a.start < b.start && b.start < a.end)
        warnings.General("the code of " + a.name + " lies around that of " + b.name +
                         "; the debugger will take addresses of " + b.name + " for " + a.name);
}

int Fail(const std::string& text) {
  std::fprintf(stderr, "Error votcv: %s\n", text.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args = Arguments(argc, argv);
  if (PrintedHelp(args, kUsage)) return 0;
  bool in_rdata = false;
  std::string path;
  for (const std::string& a : args) {
    if (a == "-rdata") {
      in_rdata = true;
    } else if (!a.empty() && a[0] == '-') {
      return BadArguments("votcv", "unknown switch " + a);
    } else if (path.empty()) {
      path = a;
    } else {
      return BadArguments("votcv", "one image at a time");
    }
  }
  if (path.empty()) return BadArguments("votcv", "no image");

  PeImage image;
  if (std::string error = image.Load(path); !error.empty()) return Fail(error);
  if (image.Find(".debug")) {
    std::printf("votcv: %s already has CodeView information\n", path.c_str());
    return 0;
  }

  cv::Warnings warnings;
  cv::Program program;
  {
    cv::DwarfImage dwarf(image);
    std::string error;
    if (dwarf.Open(&error)) {
      cv::TypeTranslator types(dwarf, warnings, program.types);
      cv::LinkerNames names(image);
      cv::UnitReader reader(dwarf, types, image, names, warnings);
      std::vector<Dwarf_Die> units;
      for (Dwarf_Die unit : dwarf.Units())
        if (reader.IsUsers(unit)) units.push_back(unit);
      for (Dwarf_Die unit : units) types.NoteDefinitions(unit);
      for (Dwarf_Die unit : units) {
        program.modules.emplace_back();
        reader.Read(unit, &program.modules.back(), &program.globals);
      }
    } else if (!error.empty()) {
      return Fail("cannot read the DWARF of " + path + ": " + error);
    }
  }
  WarnOfOverlaps(program, warnings);
  cv::DebugSectionResult result =
      cv::AddDebugSection(path, cv::WriteCodeView(program, image), in_rdata);
  if (!result.error.empty()) return Fail(result.error);
  if (!result.warning.empty()) warnings.General(result.warning);
  return 0;
}
