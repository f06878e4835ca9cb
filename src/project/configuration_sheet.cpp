/*
 * Builds a paged form from a project record, lets the user edit it and writes the form back into
 * the record. Flag bits appear as check boxes or radio buttons through tables that pair each bit
 * with a label and a page. A control's id is its table's base plus its row, so AddBoxes and
 * ReadBoxes must be given the same table and base. RunConfigurationSheet keeps the DLL rule on the
 * -g3 and -g4 boxes while the form is open, then compares the record before and after to decide
 * whether the makefile must be regenerated.
 */
#include "project/configuration_sheet.h"

#include <string>

#include "platform/form.h"
#include "project/makefile.h"
#include "shell/messages.h"
#include "shell/settings_store.h"

namespace mirel {

namespace {

constexpr const char* kCompilerPage = "Compiler settings";
constexpr const char* kLinkerPage = "Linker settings";
constexpr const char* kDebuggerPage = "Debugger settings";
constexpr const char* kLanguagePage = "Language";
constexpr const char* kEiffelPage = "Eiffel";
constexpr const char* kFortranPage = "Fortran";

// One row of a flag table: the bit it stands for in a flags word, the label of its box and the
// page it sits on.
struct FlagBox {
  int bit;
  const char* label;
  const char* page;
};

constexpr FlagBox kCompilerBoxes[] = {
    {kOptimize, "Optimize", kCompilerPage},
    {kDebugInfo, "Generate debug info", kCompilerPage},
    {kBrowseInfo, "Generate browse info", kCompilerPage},
    {kGenerateAsm, "Generate .asm", kCompilerPage},
    {kAllWarnings, "All", kCompilerPage},
    {kStackTrace, "Run time stack trace support (-g3)", kCompilerPage},
    {kStackTraceLines, "Run time stack trace and line number support (-g4)", kCompilerPage},
    {kIntermediateLanguage, "Generate intermediate language file", kCompilerPage},
    {kPentiumPro, "Use pentium pro instructions", kCompilerPage},
    {kEliminateUnused, "Eliminate unused assignments", kCompilerPage},
    {kAnsiCOnly, "Ansi-C only", kCompilerPage},
    {kNoDebugInfoInLink, "Do not include the debug information", kLinkerPage},
    {kMapFile, "Generate a map file", kLinkerPage},
    {kNoUnderscores, "Do not include underscores in dll exports", kLinkerPage},
};
// Shown as radio buttons in kTypeGroup; ReadBoxes clears all four bits, then sets those whose
// buttons are checked.
constexpr FlagBox kTypeButtons[] = {
    {kWindowsExecutable, "Windows appl", kLinkerPage},
    {kConsoleApplication, "Console appl.", kLinkerPage},
    {kDll, "DLL", kLinkerPage},
    {kStaticLibrary, "Static library", kLinkerPage},
};
constexpr FlagBox kLanguageBoxes[] = {
    {kEiffelProject, "Eiffel", kLanguagePage},
    {kFortranProject, "Fortran", kLanguagePage},
    {kCLanguageProject, "C language", kLanguagePage},
};
// Each row owns one bit of FortranFlags, from 0x1 to 0x80; ReadBoxes keeps any higher bit as it
// was.
constexpr FlagBox kFortranBoxes[] = {
    {0x1, "Default type of an undefined variable is 'undefined'. Ignore Fortran rules", kFortranPage},
    {0x2, "Case sensitive compilation", kFortranPage},
    {0x4, "Do not promote REAL to DOUBLE PRECISION", kFortranPage},
    {0x8, "Always promote REAL to DOUBLE PRECISION", kFortranPage},
    {0x10, "Local variables stack based", kFortranPage},
    {0x20, "Include fortran source in generated code", kFortranPage},
    {0x40, "Output line number information", kFortranPage},
    {0x80, "Check array accesses", kFortranPage},
};
// Indexed by the alignment combo's row: row 0, "Default", has no bit, and rows 1 to 5 match the
// items "1" to "16".
constexpr int kAlignmentBits[] = {0, kAlign1, kAlign2, kAlign4, kAlign8, kAlign16};
// ReadSheet clears these together before setting the selected row's bit, so at most one alignment
// bit remains.
constexpr int kAllAlignmentBits = kAlign1 | kAlign2 | kAlign4 | kAlign8 | kAlign16;

// Ids: a box's id is its table's base plus its row.
constexpr int kCompilerBoxBase = 1000, kTypeBase = 1100, kLanguageBase = 1200,
              kFortranBase = 1300;
constexpr int kTypeGroup = 1;
// Field ids are grouped by page in steps of ten and must stay below the box bases, which start at
// 1000.
enum FieldId {
  kIncludes = 100, kDefines, kSourcesDir, kAlignment,
  kExe = 110, kLibraries, kLinkerArgs, kDllEntry, kMakeDir, kMakeName, kMakeArgs, kErrorFile,
  kDbgArguments = 120, kDbgExeName, kDbgDir,
  kEiffelClass = 130, kEiffelProcedure, kEiffelFlags,
};

template <size_t N>
void AddBoxes(Form& form, const FlagBox (&boxes)[N], int base, int value,
              FormControl::Kind kind = FormControl::Check, int group = 0) {
  // Each box starts checked when its bit is set in value; for example, row 2 of kCompilerBoxes
  // gets id 1002 and is checked when value has kBrowseInfo.
  for (size_t i = 0; i < N; ++i)
    form.Add({.id = base + static_cast<int>(i), .kind = kind, .text = boxes[i].label,
              .checked = (value & boxes[i].bit) != 0, .group = group, .page = boxes[i].page});
}

template <size_t N>
int ReadBoxes(const Form& form, const FlagBox (&boxes)[N], int base, int value) {
  for (size_t i = 0; i < N; ++i) {
    // Only the table's own bits are replaced and every other bit of value passes through, which
    // lets the compiler and type tables share CompilerFlags.
    value &= ~boxes[i].bit;
    if (form.Checked(base + static_cast<int>(i))) value |= boxes[i].bit;
  }
  return value;
}

void AddField(Form& form, int id, const char* label, const std::string& value, const char* page) {
  form.Add({.id = id, .kind = FormControl::Edit, .text = label, .value = value, .page = page});
}

// Finds a compiler box's id by its bit, or 0 when the bit has no row in the table.
int BoxId(int bit) {
  for (size_t i = 0; i < std::size(kCompilerBoxes); ++i)
    if (kCompilerBoxes[i].bit == bit) return kCompilerBoxBase + static_cast<int>(i);
  return 0;
}
int TypeId(int bit) {
  for (size_t i = 0; i < std::size(kTypeButtons); ++i)
    if (kTypeButtons[i].bit == bit) return kTypeBase + static_cast<int>(i);
  return 0;
}

// A DLL has no run-time stack trace: its -g3 and -g4 boxes are disabled, and a set one gives way
// to plain debug information.
void SettleDllDebugLevels(Form& form, int& changed) {
  // The DLL radio button decides. For a DLL, a checked -g3 or -g4 box is unchecked and Generate
  // debug info is checked instead, and changed records that the form altered a setting by itself.
  bool dll = form.Checked(TypeId(kDll));
  for (int bit : {kStackTrace, kStackTraceLines}) {
    FormControl* box = form.Find(BoxId(bit));
    box->enabled = !dll;
    if (dll && box->checked) {
      box->checked = false;
      form.Find(BoxId(kDebugInfo))->checked = true;
      changed = 1;
    }
  }
}

Form BuildSheet(const ProjectRecord& p) {
  Form form;
  form.title = "Compiler system configuration";
  AddField(form, kIncludes, "Include directories", p.Includes, kCompilerPage);
  AddField(form, kDefines, "Defines", p.Defines, kCompilerPage);
  AddField(form, kSourcesDir, "Sources directory", p.SourcesDir, kCompilerPage);
  AddBoxes(form, kCompilerBoxes, kCompilerBoxBase, p.CompilerFlags);
  FormControl align{.id = kAlignment, .kind = FormControl::Combo, .text = "Structure alignment",
                    .page = kCompilerPage};
  align.items = {"Default", "1", "2", "4", "8", "16"};
  align.selected = 0;
  // The last matching row wins, so with several alignment bits set the highest one is shown; with
  // none, the combo stays on Default.
  for (size_t i = 1; i < std::size(kAlignmentBits); ++i)
    if (p.CompilerFlags & kAlignmentBits[i]) align.selected = static_cast<int>(i);
  align.value = align.items[static_cast<size_t>(align.selected)];
  form.Add(align);

  AddBoxes(form, kTypeButtons, kTypeBase, p.CompilerFlags, FormControl::Radio, kTypeGroup);
  // A project without make settings shows empty make fields; ReadSheet creates them on OK.
  std::string makeDir = p.make ? p.make->MakeDir : "", makeName = p.make ? p.make->MakeName : "",
              makeArgs = p.make ? p.make->MakeArgs : "";
  AddField(form, kExe, "Output file", p.Exe, kLinkerPage);
  AddField(form, kLibraries, "Libraries", p.Libraries, kLinkerPage);
  AddField(form, kLinkerArgs, "Linker arguments", p.LinkerArgs, kLinkerPage);
  AddField(form, kDllEntry, "DLL entry point", p.dllEntry, kLinkerPage);
  AddField(form, kMakeDir, "Objects and executables", makeDir, kLinkerPage);
  AddField(form, kMakeName, "Make command", makeName, kLinkerPage);
  AddField(form, kMakeArgs, "Make arguments", makeArgs, kLinkerPage);
  AddField(form, kErrorFile, "Error file", p.ErrorFile, kLinkerPage);

  AddField(form, kDbgArguments, "Program arguments", p.debug.arguments, kDebuggerPage);
  AddField(form, kDbgExeName, "Executable to debug", p.debug.exeName, kDebuggerPage);
  AddField(form, kDbgDir, "Start directory", p.debug.startDir, kDebuggerPage);

  AddBoxes(form, kLanguageBoxes, kLanguageBase, p.ProjectFlags);
  AddField(form, kEiffelClass, "Root class", p.EiffelRootClass, kEiffelPage);
  AddField(form, kEiffelProcedure, "Root procedure", p.EiffelRootProcedure, kEiffelPage);
  // EiffelFlags is edited as decimal text and parsed back with ParseNumber in ReadSheet.
  AddField(form, kEiffelFlags, "Compiler options", std::to_string(p.EiffelFlags), kEiffelPage);
  AddBoxes(form, kFortranBoxes, kFortranBase, p.FortranFlags);

  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  return form;
}

void ReadSheet(const Form& form, ProjectRecord& p) {
  p.Includes = form.Value(kIncludes);
  p.Defines = form.Value(kDefines);
  p.SourcesDir = form.Value(kSourcesDir);
  // The type buttons are read over the compiler result because both tables keep their bits in
  // CompilerFlags.
  int flags = ReadBoxes(form, kCompilerBoxes, kCompilerBoxBase, p.CompilerFlags);
  flags = ReadBoxes(form, kTypeButtons, kTypeBase, flags);
  flags &= ~kAllAlignmentBits;
  // Row 0, or a row outside the table, leaves no alignment bit set, which is how Default is
  // stored.
  int align = form.Find(kAlignment)->selected;
  if (align > 0 && align < static_cast<int>(std::size(kAlignmentBits)))
    flags |= kAlignmentBits[align];
  p.CompilerFlags = flags;
  p.Exe = form.Value(kExe);
  p.Libraries = form.Value(kLibraries);
  p.LinkerArgs = form.Value(kLinkerArgs);
  p.dllEntry = form.Value(kDllEntry);
  if (!p.make) p.make.emplace();
  p.make->MakeDir = form.Value(kMakeDir);
  p.make->MakeName = form.Value(kMakeName);
  p.make->MakeArgs = form.Value(kMakeArgs);
  p.ErrorFile = form.Value(kErrorFile);
  // Positional: the order must match the debug record's fields (arguments, executable, start
  // directory).
  p.debug = {form.Value(kDbgArguments), form.Value(kDbgExeName), form.Value(kDbgDir)};
  // Only the language bits are replaced; other ProjectFlags bits stay as they were.
  p.ProjectFlags = ReadBoxes(form, kLanguageBoxes, kLanguageBase, p.ProjectFlags);
  p.EiffelRootClass = form.Value(kEiffelClass);
  p.EiffelRootProcedure = form.Value(kEiffelProcedure);
  p.EiffelFlags = ParseNumber(form.Value(kEiffelFlags));
  p.FortranFlags = ReadBoxes(form, kFortranBoxes, kFortranBase, p.FortranFlags);
}

// The values the makefile is written from.
bool MakefileInputsDiffer(const ProjectRecord& a, const ProjectRecord& b) {
  return a.Includes != b.Includes || a.Defines != b.Defines || a.SourcesDir != b.SourcesDir ||
         a.CompilerFlags != b.CompilerFlags || a.Exe != b.Exe || a.Libraries != b.Libraries ||
         a.LinkerArgs != b.LinkerArgs || a.dllEntry != b.dllEntry || a.make != b.make ||
         a.FortranFlags != b.FortranFlags;
}

}  // namespace

int RunConfigurationSheet(Projects& projects, ProjectRecord& project, bool askRebuild) {
  Form form = BuildSheet(project);
  int changed = 0;
  // Applied once before the form shows, so a DLL project already opens with its -g3 and -g4 boxes
  // disabled; onChange repeats it on every edit.
  SettleDllDebugLevels(form, changed);
  form.onChange = [&changed](Form& f, int) { SettleDllDebugLevels(f, changed); };
  // Anything but OK returns 0 before ReadSheet is reached, so the project is untouched.
  if (projects.host.RunForm(form) != kIdOk) return 0;
  // This copy is what MakefileInputsDiffer compares the edited record against.
  ProjectRecord before = project;
  ReadSheet(form, project);
  if (changed || MakefileInputsDiffer(before, project)) project.changed = 1;
  // project.changed is cleared after asking, whether the answer is yes or no.
  if (askRebuild && project.changed) {
    if (AskYesNo(projects.host, 1156)) GenerateMakefile(projects);
    project.changed = 0;
  }
  return 1;
}

}  // namespace mirel
