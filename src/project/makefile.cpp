/*
 * Writes the current project's makefile in one pass of MakefileWriter: header, CFLAGS, CC and
 * LINKER, the OBJS list, Fortran flags, LIBS, the target with its link command, one rule per file,
 * then a "link" target. GenerateMakefile first completes the project and its make directory and
 * refuses any text holding a line break. It then puts a hand-written makefile aside as ".old"
 * before the writer truncates the file. GenerationScope marks the projects as writing a makefile
 * for the whole call. ReplaceLibsLine edits an existing makefile through a temporary copy that
 * then replaces it by rename.
 */
#include "project/makefile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "project/file_processor_dialog.h"
#include "project/makefile_names.h"
#include "project/project_defaults.h"
#include "project/run_hidden.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// The file the compiler's dependency mode writes, one included file a line.
constexpr const char* kDependencyFile = "$x8856455.723";
// Must equal the length of kMakefileMarker ("# Mirel Makefile" is 16 characters), because
// KeepHandWrittenMakefile compares exactly this many leading bytes.
constexpr std::size_t kMarkerLength = 16;

// Whichever way the generation ends, the state goes back to idle and the progress window closes.
struct GenerationScope {
  Projects& projects;
  explicit GenerationScope(Projects& p) : projects(p) {
    projects.generation = GenerationState::WritingMakefile;
  }
  ~GenerationScope() {
    projects.generation = GenerationState::Idle;
    projects.host.CloseProgress();
  }
};

// Takes the text from the last ".", dot included: "main.tab.c" gives ".c". RuleExtension instead
// takes what follows the first dot and gives "tab.c".
std::string DottedExtension(const std::string& lowerBase) {
  size_t dot = lowerBase.rfind('.');
  return dot == std::string::npos ? "" : lowerBase.substr(dot);
}

// Write must call WriteObjectList before WriteRules and LinkCommand, because those read the
// resource state it records. WriteTarget must come before LinkCommand, which reads the Exe it
// fills in. r_ is the projects' current record and is changed in place.
class MakefileWriter {
 public:
  MakefileWriter(Projects& p) : p_(p), r_(p.current) {}
  int Write(const std::string& path);

 private:
  bool WriteObjectList();
  void WriteTarget();
  std::string LinkCommand();
  void WriteRules();
  // Runs the compiler's dependency mode for file and copies its list while no run failed.
  void WriteDependencies(const std::string& file);
  void WriteCBlock(const std::string& file);
  void WriteObjectBlock(const std::string& file, bool fortran);
  void WriteResourceBlock(const std::string& file);
  // The file processor of file, asking for one when there is none; false when cancelled.
  bool HasFileProcessor(const std::string& file);

  Projects& p_;
  ProjectRecord& r_;
  std::ofstream out_;
  // The first .rc or .res file in the list; each later one is skipped with message 4548.
  std::string firstResource_;
  // True when that first resource is an already compiled .res. It is then linked as listed and
  // gets no build rule.
  bool resourceIsRes_ = false;
  // Counts failed dependency runs over the whole makefile. Only the first failure is reported, and
  // once any run failed, every later dependency variable is written empty.
  int failedRuns_ = 0;
};

int MakefileWriter::Write(const std::string& path) {
  out_.open(path, std::ios::binary | std::ios::trunc);
  if (!out_) {
    ErrorBox(p_.host, FormatText(1154, path.c_str()));
    return 0;
  }
  const std::string& root = p_.compilerRoot;
  out_ << FormatText(10, r_.name.c_str());
  out_ << "CFLAGS=" << CompilerSwitches(r_) << "\n";
  out_ << "CC=" << MakeWord(JoinPath(root, "bin/vot")) << "\n";
  out_ << "LINKER=" << MakeWord(JoinPath(root, "bin/votlnk")) << "\n";
  // Returns 0 when the user cancels the file processor asked for some file.
  if (!WriteObjectList()) return 0;
  bool fortran = false;
  for (const auto& file : r_.files)
    if (DottedExtension(LowerBaseName(file)) == ".f") fortran = true;
  // AddLibrary runs before LIBS is written, so libf77.lib appears on that line whenever any file
  // ends in ".f".
  if (fortran) {
    AddLibrary(p_, r_, "libf77.lib");
    out_ << "\nFFLAGS=" << FortranSwitches(r_.FortranFlags) << "\n";
  }
  out_ << "\nLIBS=" << MakeWords(r_.Libraries) << "\n";
  WriteTarget();
  WriteRules();
  out_ << "\nlink:\n" << LinkCommand() << "\n";
  out_.close();
  // The state is checked after close so that a failed write or a failed close is reported with the
  // same message 1154 as a failed open.
  if (!out_) {
    ErrorBox(p_.host, FormatText(1154, path.c_str()));
    return 0;
  }
  return 1;
}

// One OBJS line per file kind. Sources give their object name, an .rc gives its .res, and .res and
// .obj files are linked as they are. Files without an extension, .def and .h add nothing. Any
// other kind needs a file processor: one is asked for here, but the file is not listed.
bool MakefileWriter::WriteObjectList() {
  out_ << "OBJS=\\\n";
  const auto& files = r_.files.items();
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& file = files[i];
    std::string base = LowerBaseName(file);
    std::string ext = DottedExtension(base);
    std::string listed;
    if (ext.empty() || ext == ".def" || ext == ".h") continue;
    if (ext == ".c" || ext == ".e" || ext == ".asm" || ext == ".f") {
      listed = ObjectName(file);
    } else if (ext == ".rc" || ext == ".res") {
      if (!firstResource_.empty()) {
        InfoBox(p_.host, FormatText(4548, file.c_str()));
        continue;
      }
      firstResource_ = file;
      if (ext == ".rc") {
        listed = DerivedName(file, ".res");
      } else {
        resourceIsRes_ = true;
        // A .res given as a bare name is taken in SourcesDir; one with a path is listed by its
        // lower-cased base name only.
        listed = file.find('/') == std::string::npos ? SourcePath(r_, file) : MakeWord(base);
      }
    } else if (ext == ".obj") {
      listed = MakeWord(base);
    } else {
      if (!HasFileProcessor(file)) return false;
      continue;
    }
    // The trailing backslash continues the OBJS value onto the next line; the last file in the
    // list gets none.
    out_ << "\t" << listed << (i + 1 < files.size() ? " \\" : "") << "\n";
  }
  return true;
}

bool MakefileWriter::HasFileProcessor(const std::string& file) {
  if (FindFileProcessor(r_, file)) return true;
  InfoBox(p_.host, Format("I do not know how to handle %s\nPlease define how it should be handled "
                          "in the makefile",
                          file.c_str()));
  if (AskFileProcessor(p_, r_, file)) return true;
  ErrorBox(p_.host, "Cannot generate the makefile");
  return false;
}

// Exe defaults to the base of the project name and gets OutputExtension's suffix when its base has
// no dot. For a static library its last extension becomes ".lib", so "tool.exe" becomes
// "tool.lib". Since exe refers to r_.Exe, the project keeps the result.
void MakefileWriter::WriteTarget() {
  std::string& exe = r_.Exe;
  if (exe.empty()) exe = BaseName(r_.name);
  if (BaseName(exe).find('.') == std::string::npos) exe += OutputExtension(r_.CompilerFlags);
  // A library is archived under the name the target line gives it.
  if (r_.CompilerFlags & kStaticLibrary) exe = exe.substr(0, exe.rfind('.')) + ".lib";
  out_ << "\n" << MakeWord(exe) << ":\t$(OBJS) Makefile\n" << LinkCommand();
}

// Builds the link command from r_.Exe, so it needs WriteTarget to have run. A static library is
// archived with /OUT. Otherwise the linker gets "-s", "-dll" with an entry unless it is empty or
// "LibMain", or a subsystem. A map file is named from Exe with its extension replaced, and only
// when Exe has a dot.
std::string MakefileWriter::LinkCommand() {
  int f = r_.CompilerFlags;
  std::string exe = MakeWord(r_.Exe);
  if (f & kStaticLibrary)
    return Format("\t%s /OUT:%s $(OBJS)\n", MakeWord(JoinPath(p_.compilerRoot, "bin/votlib")).c_str(),
                  exe.c_str());
  std::string s;
  if (f & kNoDebugInfoInLink) s += " -s";
  if (f & kDll) {
    s += " -dll";
    if (!r_.dllEntry.empty() && r_.dllEntry != "LibMain") s += " -entry " + MakeWord(r_.dllEntry);
  } else if (f & kConsoleApplication) {
    s += " -subsystem console";
  } else {
    // A windows program with no resource file gets a warning box, but the link line is still
    // written.
    if (firstResource_.empty())
      p_.host.ShowBox(Text(3981), Text(61), BoxIcon::Warning);
    s += " -subsystem windows";
  }
  size_t dot = r_.Exe.rfind('.');
  if ((f & kMapFile) && dot != std::string::npos) s += " -map " + MakeWord(r_.Exe.substr(0, dot) + ".map");
  if (!r_.LinkerArgs.empty()) s += " " + MakeWords(r_.LinkerArgs);
  if (f & kNoUnderscores) s += " -nounderscores";
  return Format("\t$(LINKER) %s -o %s $(OBJS) $(LIBS)\n", s.c_str(), exe.c_str());
}

// Shows one progress step per file whose base name has a dot. A file processor rule comes first,
// so a file that has one, even a .c, gets only that rule. The extension is what follows the first
// dot: "parser.tab.c" gives "tab.c", which falls through to the C branch.
void MakefileWriter::WriteRules() {
  const auto& files = r_.files.items();
  std::string title = FormatText(4549, r_.name.c_str());
  int step = 0, range = static_cast<int>(files.size());
  for (const auto& file : files) {
    std::string ext = ToLower(RuleExtension(file));
    if (BaseName(file).find('.') == std::string::npos) continue;
    p_.host.ShowProgress(title, Format("Processing %s", ToLower(file).c_str()), ++step, range);
    if (const FileProcessor* rule = FindFileProcessor(r_, file)) {
      out_ << MakeWord(rule->output) << ":\t" << MakeWord(rule->input) << "\n\t"
           << MakeCommand(rule->command) << "\n";
      continue;
    }
    // These kinds are linked or only read as they are and need no rule.
    if (ext == "h" || ext == "obj" || ext == "res" || ext == "def") continue;
    if (ext == "rc") {
      // Only the project's one resource file is built.
      if (!resourceIsRes_ && file == firstResource_) WriteResourceBlock(file);
    } else if (ext == "asm" || ext == "f") {
      WriteObjectBlock(file, ext == "f");
    } else {
      WriteCBlock(file);
    }
  }
}

// The leftover list is deleted first, so a run that writes nothing, or a source that does not
// exist and is never run, leaves an empty list rather than the previous file's. The variable is
// always written, even when empty, because the object rule refers to it.
void MakefileWriter::WriteDependencies(const std::string& file) {
  std::string temp = JoinPath(r_.make->MakeDir, kDependencyFile);
  std::remove(temp.c_str());
  std::string source = file.find('/') == std::string::npos ? JoinPath(r_.SourcesDir, file) : file;
  // Each argument quoted so that the program receives it whole, whatever the name holds.
  std::string command = QuoteCommandArgument(JoinPath(p_.compilerRoot, "bin/vot")) + " -M " +
                        QuoteCommandArgument("-Fo" + temp) + " ";
  for (const auto& dir : IncludeDirectories(r_.Includes))
    command += QuoteCommandArgument("-I" + dir) + " ";
  command += " " + QuoteCommandArgument(source);
  if (FileExists(source)) {
    RunOptions options;
    options.workingDir = r_.make->MakeDir;
    int error = 0;
    int code = RunHidden(p_.host, command, options, &error);
    // A negative code shows the error that RunHidden filled in instead of the code.
    if (code != 0 && ++failedRuns_ == 1)
      ErrorBox(p_.host, Format("Impossible to execute\n%s\nto find out the dependencies.\n"
                               "Error code %d",
                               command.c_str(), code < 0 ? error : code));
  }
  out_ << DependencyVariable(file) << "=\\\n";
  if (failedRuns_ == 0) {
    std::ifstream in(temp, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
      // Lines ending in "\r\n" lose the "\r" before being written as make words.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      if (!line.empty()) out_ << "\t" << MakeWord(line) << "\\\n";
    }
  }
  out_ << "\n";
  std::remove(temp.c_str());
}

// The object depends on the listed includes and on the source itself, and is compiled with CFLAGS.
void MakefileWriter::WriteCBlock(const std::string& file) {
  out_ << "\n# Build " << LowerBaseName(file) << "\n";
  WriteDependencies(file);
  std::string source = SourcePath(r_, file);
  out_ << ObjectName(file) << ": $(" << DependencyVariable(file) << ") " << source << "\n";
  out_ << "\t$(CC) -c $(CFLAGS) " << source << "\n";
}

void MakefileWriter::WriteObjectBlock(const std::string& file, bool fortran) {
  std::string source = SourcePath(r_, file);
  out_ << "\n" << ObjectName(file) << ": " << source << "\n";
  out_ << (fortran ? "\t$(F2C) $(FFLAGS) " : "\t$(CC) -c $(CFLAGS) ") << source << "\n";
}

// The .res depends on the script's included files, and the resource compiler searches SourcesDir
// before the project's include directories.
void MakefileWriter::WriteResourceBlock(const std::string& file) {
  std::string res = DerivedName(file, ".res");
  out_ << "\n# Build '" << res << "'\n";
  WriteDependencies(file);
  std::string source = SourcePath(r_, file);
  out_ << res << ":\t$(" << DependencyVariable(file) << ") " << source << "\n";
  out_ << "\tvrc -I" << MakeWord(r_.SourcesDir) << " " << IncludeSwitches(r_.Includes) << " "
       << source << "\n";
}

// A makefile that does not begin with the marker was written by hand: it is kept as
// "Makefile.old" before it is replaced; false when it could not be kept (then it is not replaced).
bool KeepHandWrittenMakefile(Projects& projects, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // With no makefile, or one that cannot be opened, there is nothing to keep.
  if (!in) return true;
  // A file shorter than the marker also counts as hand-written, because gcount falls short.
  char head[kMarkerLength] = {};
  in.read(head, kMarkerLength);
  if (in.gcount() == static_cast<std::streamsize>(kMarkerLength) &&
      std::string(head, kMarkerLength) == kMakefileMarker)
    return true;
  in.close();
  std::string old = path + ".old";
  std::error_code ec;
  // An earlier ".old" is removed first so the rename can take its name. Only the rename's result,
  // left in ec, decides the outcome.
  std::filesystem::remove(old, ec);
  std::filesystem::rename(path, old, ec);
  if (ec) {
    ErrorBox(projects.host, Format("The makefile %s was not written by Mirel and cannot be renamed",
                                   path.c_str()));
    return false;
  }
  ErrorBox(projects.host, Format("The makefile was not written by Mirel: it was renamed to\n%s",
                                 old.c_str()));
  return true;
}

// Every text the makefile is written with must fit on one of its lines; false after reporting
// the first that does not.
bool AllOnOneLine(Projects& projects, const ProjectRecord& r) {
  // The pointers point into projects and r and are used only within this call.
  std::vector<std::pair<const char*, const std::string*>> texts = {
      {"the compiler root", &projects.compilerRoot}, {"the project name", &r.name},
      {"the sources directory", &r.SourcesDir},      {"the make directory", &r.make->MakeDir},
      {"the include directories", &r.Includes},      {"the defines", &r.Defines},
      {"the libraries", &r.Libraries},                {"the linker arguments", &r.LinkerArgs},
      {"the output file", &r.Exe},                    {"the DLL entry", &r.dllEntry}};
  for (const auto& file : r.files) texts.push_back({"a file name", &file});
  for (const auto& rule : r.fileProcessors)
    for (const std::string* text : {&rule.input, &rule.command, &rule.output})
      texts.push_back({"a file processor", text});
  for (const auto& [what, text] : texts) {
    if (FitsOnOneLine(*text)) continue;
    ErrorBox(projects.host,
             Format("A line break cannot be written into the makefile (in %s)", what));
    return false;
  }
  return true;
}

}  // namespace

// The scope is built before any check, so every early return resets the state and closes the
// progress window. Defaults and the make directory are filled in only when missing. The
// closeDocument seam, when set, receives the path before the old makefile is renamed or rewritten.
int GenerateMakefile(Projects& projects) {
  ProjectRecord& r = projects.current;
  CompleteProject(projects, r);
  GenerationScope scope(projects);
  if (!r.make && !EnsureProjectDefaults(projects, r)) return 0;
  if (r.make->MakeDir.empty() && !EnsureMakeDirectory(projects, r)) return 0;
  if (!CheckDirectories(projects, r.make->MakeDir, true)) return 0;
  if (!AllOnOneLine(projects, r)) return 0;
  std::string path = JoinPath(r.make->MakeDir, "Makefile");
  if (projects.seams.closeDocument) projects.seams.closeDocument(path);
  if (!KeepHandWrittenMakefile(projects, path)) return 0;
  MakefileWriter writer(projects);
  return writer.Write(path);
}

// Returns 0 when there are no make settings or when Libraries holds a line break. Every line
// starting with "LIBS=" is replaced. "\n" is written after a line unless reading hit the end of
// the file, so a makefile without a final newline keeps none. The copy is deleted when nothing was
// replaced or writing failed, and a failed rename returns 0.
int ReplaceLibsLine(Projects& projects) {
  ProjectRecord& r = projects.current;
  if (!r.make || !FitsOnOneLine(r.Libraries)) return 0;
  std::string path = JoinPath(r.make->MakeDir, "Makefile");
  std::string copy = JoinPath(r.make->MakeDir, "tt88$$$.tmp");
  std::ifstream in(path, std::ios::binary);
  if (!in) return 0;
  std::ofstream out(copy, std::ios::binary | std::ios::trunc);
  if (!out) return 0;
  int replaced = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("LIBS=", 0) == 0) {
      line = "LIBS=" + MakeWords(r.Libraries);
      ++replaced;
    }
    out << line << (in.eof() ? "" : "\n");
  }
  in.close();
  out.close();
  std::error_code ec;
  if (replaced == 0 || !out) {
    std::filesystem::remove(copy, ec);
    return 0;
  }
  std::filesystem::rename(copy, path, ec);
  return ec ? 0 : replaced;
}

}  // namespace mirel
