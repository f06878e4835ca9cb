// mirelc functions, check and grep: the language scanners and the expression engine on files.
#include <iostream>
#include <memory>
#include <optional>

#include "app/mirelc_commands.h"
#include "editor/document_file.h"
#include "editor/regex.h"
#include "language/document_lines.h"
#include "language/language_list.h"
#include "language/source_check.h"

namespace mirel {
namespace {

// A file read the way the editor reads it, named as given.
class SourceFile {
 public:
  // allocator_ is declared before ctx_, so it is constructed first and is ready when ctx_ takes
  // it.
  explicit SourceFile(Host& host) : allocator_(&host), ctx_(host, allocator_) {}
  // Each Read replaces the document. Statuses other than the three failures below, such as partial
  // reads, count as success.
  bool Read(const std::string& path) {
    doc_ = std::make_unique<Document>(allocator_, path);
    ReadOutcome out = ReadFileIntoDocument(ctx_, *doc_, path);
    if (out.status == kFileOpenFailed || out.status == kFileFailed || out.status == kFileNoMemory) {
      std::cerr << "mirelc: cannot read " << path << "\n";
      return false;
    }
    // The lines view refers to *doc_, which is held on the heap and lives as long as this object.
    lines_.emplace(*doc_);
    return true;
  }
  // Only valid after a successful Read, because lines_ is empty until then.
  const DocumentLines& lines() const { return *lines_; }

 private:
  BlockAllocator allocator_;
  EditorContext ctx_;
  std::unique_ptr<Document> doc_;
  std::optional<DocumentLines> lines_;
};

// Only a dot after the last slash starts an extension. "src/a.b/file" gives "" and "x/y.tar.gz"
// gives "gz".
std::string ExtensionOf(const std::string& path) {
  std::size_t slash = path.find_last_of('/');
  std::size_t dot = path.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return path.substr(dot + 1);
}

// The built-in language of a file by its extension; a file of no known language is read as C.
const LanguageRecord* LanguageOfFile(LanguageList& languages, const std::string& path) {
  // A fresh list is filled on each call. An extension with no language falls back to C.
  languages.CreateBuiltinLanguages();
  const LanguageRecord* language = languages.LanguageForExtension(ExtensionOf(path));
  return language ? language : languages.FindCLanguage();
}

// The argument count must match exactly, whatever the command.
bool OneFile(const McOptions& o, std::size_t count, const char* usage) {
  if (o.args.size() == count) return true;
  std::cerr << "usage: mirelc " << usage << "\n";
  return false;
}

}  // namespace

int FunctionsCommand(Host& host, const McOptions& o) {
  if (!OneFile(o, 1, "functions FILE")) return 2;
  SourceFile file(host);
  if (!file.Read(o.args[0])) return 2;
  LanguageList languages;
  const LanguageRecord* language = LanguageOfFile(languages, o.args[0]);
  FunctionList list;
  FindFunctions(host, *language, {o.args[0], file.lines()}, list);
  for (const auto& f : list.entries)
    std::cout << f.name << "\t" << f.parenLine << "\t" << f.bodyLineNumber + 1 << "\t" << f.endLine
              << "\n";
  return 0;
}

int CheckCommand(Host& host, const McOptions& o) {
  if (!OneFile(o, 1, "check FILE")) return 2;
  SourceFile file(host);
  if (!file.Read(o.args[0])) return 2;
  LanguageList languages;
  const LanguageRecord* language = LanguageOfFile(languages, o.args[0]);
  // The checks run before saving: the C one for C, the Eiffel one for "eiffel", none otherwise.
  std::string message;
  // ok starts at 1, so a language with no check passes.
  int ok = 1;
  if (IsCLanguage(language)) ok = CheckCSource({o.args[0], file.lines()}, &message);
  else if (language->name == "eiffel") ok = CheckEiffelSource({o.args[0], file.lines()}, &message);
  if (ok) return 0;
  // The failing check's message goes to standard output, and the exit status is 1.
  std::cout << message << "\n";
  return 1;
}

int GrepCommand(Host& host, const McOptions& o) {
  if (!OneFile(o, 2, "grep EXPR FILE")) return 2;
  RegexError error;
  std::optional<Regex> regex = Regex::Compile(o.args[0], &error);
  if (!regex) {
    std::cerr << RegexErrorText(error) << "\n";
    return 2;
  }
  SourceFile file(host);
  if (!file.Read(o.args[1])) return 2;
  bool any = false;
  RegexMatch match;
  // Only the first match of each line is reported, searched from column 0. Lines are printed
  // 1-based, followed by the match offset and length.
  for (int i = 0; i < file.lines().Count(); ++i) {
    if (regex->Search(file.lines().Line(i), 0, &match) != RegexResult::kMatch) continue;
    std::cout << i + 1 << ":" << match.offset << ":" << match.length << "\n";
    any = true;
  }
  // Exits with 0 if any line matched and 1 if none did.
  return any ? 0 : 1;
}

}  // namespace mirel
