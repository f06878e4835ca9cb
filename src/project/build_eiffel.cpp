/*
 * A single switch table drives the compiler command line, the configuration page and the reading
 * of flags back from that page. Each entry pairs one bit with its switch text. The page gives the
 * entry at index i the check-box id kEiffelFirstSwitch + i, and EiffelFlagsFromPage walks the
 * table in the same order to recover the bits. The table's order therefore ties page ids to bits.
 */
#include "project/build_eiffel.h"

#include <array>

namespace mirel {
namespace {

struct EiffelSwitch {
  int bit;
  const char* text;
};

constexpr std::array<EiffelSwitch, 19> kSwitches = {{
    {0x1, "boost"},           {0x2, "no_check"},         {0x4, "require_check"},
    {0x8, "ensure_check"},    {0x10, "invariant_check"}, {0x20, "loop_check"},
    {0x40, "all_check"},      {0x80, "debug_check"},     {0x100, "trace"},
    {0x200, "no_main"},       {0x400, "verbose"},        {0x800, "no_style_warning"},
    {0x1000, "no_split"},     {0x2000, "no_gc"},         {0x4000, ""},
    {0x8000, "O"},            {0x10000, "g2 -no_strip"}, {0x20000, "case_insensitive"},
    {0x40000, "clean"},
}};

}  // namespace

std::string EiffelCompilerCommandLine(int eiffelFlags, const std::string& makeDir,
                                      const std::string& exe, const std::string& rootClass) {
  std::string line = "compile ";
  for (const auto& s : kSwitches)
    if (eiffelFlags & s.bit) line += std::string(" -") + s.text + " ";
  // Bit 0x1 also appends " -O " after the table's switches.
  if (eiffelFlags & 0x1) line += " -O ";
  line += " -wn -mirel -DSE_MIREL";
  // The program is written as makeDir/exe, and the root class comes last.
  line += " -o " + makeDir + "/" + exe + " " + rootClass;
  return line;
}

Form EiffelConfigurationPage(int eiffelFlags) {
  Form page;
  page.title = "Small Eiffel configuration";
  int id = kEiffelFirstSwitch;
  for (const auto& s : kSwitches)
    page.Add({.id = id++, .kind = FormControl::Check, .text = s.text,
              .checked = (eiffelFlags & s.bit) != 0});
  page.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  page.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  return page;
}

int EiffelFlagsFromPage(const Form& page) {
  int flags = 0, id = kEiffelFirstSwitch;
  for (const auto& s : kSwitches)
    if (page.Checked(id++)) flags |= s.bit;
  return flags;
}

}  // namespace mirel
