/*
 * Builds the built-in language records and finds them by name or file extension.
 * CreateBuiltinLanguages empties the list, refills the parser's C keyword table from the message
 * catalogue, and then puts C, assembly, Fortran, Pascal and Eiffel each at the front of the list.
 * Because AddUserLanguage also adds at the front, the records added last are searched first by
 * FindLanguage and LanguageForExtension. MakeRecord copies a Builtin description and sets the
 * fields every built-in shares.
 */
#include <cctype>

#include "language/char_classes.h"
#include "language/language_list.h"
#include "language/language_ops.h"
#include "language/source_check.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

// Catalogue message ids; the names are read through Text.
constexpr unsigned kCLanguageName = 1197;
constexpr unsigned kAssemblyName = 1198;
constexpr unsigned kFortranName = 4448;
constexpr unsigned kFirstCKeyword = 996;

const char* const kPascalKeywords[] = {
    "repeat", "file", "else", "with", "true", "pointer", "function", "type", "case", "while",
    "var", "implementation", "until", "unit", "if", "external", "end", "const", "or", "and",
    "string", "of", "boolean", "to", "then", "uses", "longint", "do", "array", "for", "integer",
    "interface", "begin", "record", "real", "procedure", "function", "program", "nil", "div",
    "downto", "forward", "label", "shl", "shr", "packed", "forward"};

const char* const kFortranKeywords[] = {
    "if", "do", "continue", "parameter", "else", "common", "return", "end", "subroutine", "go",
    "to", "data", "dimension", "format", "enddo", "call", "endif", "integer", "real", "double",
    "precision", "complex", "logical", "character", ".gt.", ".ne.", ".le.", "then", "stop"};

const char* const kEiffelKeywords[] = {
    "alias", "all", "and", "as", "check", "class", "creation", "current", "debug", "deferred",
    "do", "else", "elseif", "end", "ensure", "expanded", "export", "external", "false", "feature",
    "from", "frozen", "if", "implies", "indexing", "infix", "inherit", "inspect", "invariant",
    "is", "like", "local", "loop", "not", "obsolete", "old", "once", "or", "prefix", "redefine",
    "rename", "require", "rescue", "result", "retry", "select", "separate", "strip", "then",
    "true", "undefine", "unique", "until", "variant", "when", "xor"};

template <std::size_t N>
std::unique_ptr<KeywordTable> TableOf(const char* const (&words)[N]) {
  auto table = std::make_unique<KeywordTable>();
  for (const char* w : words) table->Add(w);
  return table;
}

// The C keywords are messages 996 on, up to the first empty text.
void AddCKeywords(KeywordTable& table) {
  // The loop stops at the first id whose text is empty, so the catalogue must hold an empty text
  // after the last keyword.
  for (unsigned id = kFirstCKeyword; *Text(id); ++id) table.Add(Text(id));
}

// The field order matches the brace initialisers passed to MakeRecord below.
struct Builtin {
  std::string name;
  int code;
  const char* extension;
  std::uint16_t flags;
  const char* commentChar;
  const char* stringChars;
  const char* startFunction;
  const char* endFunction;
  CommentScanner commentRules;
  SyntaxCheck check;
  FunctionFinder findFunctions;
};

std::unique_ptr<LanguageRecord> MakeRecord(const Builtin& b) {
  auto r = std::make_unique<LanguageRecord>();
  r->name = b.name;
  r->code = b.code;
  r->extension = b.extension;
  r->flags = b.flags;
  r->commentChar = b.commentChar;
  r->stringChars = b.stringChars;
  r->startFunction = b.startFunction;
  r->endFunction = b.endFunction;
  r->commentRules = b.commentRules;
  r->check = b.check;
  // Every built-in gets the same line-rescan routine.
  r->changed = RescanTypedLine;
  r->findFunctions = b.findFunctions;
  r->wordChars = kIdentifierChars;
  return r;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // Bytes are cast to unsigned char before std::tolower, because a negative char value is
  // undefined for it. Example: "cpp" and "CPP" compare equal.
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

void LanguageList::CreateBuiltinLanguages() {
  // The list is rebuilt from scratch, so calling this again does not duplicate records.
  records_.clear();
  parserKeywords_ = KeywordTable();
  // The parser's table and the C record's own table are filled separately from the same messages.
  AddCKeywords(parserKeywords_);

  auto c = MakeRecord({Text(kCLanguageName), kCodeC, "C;H;CPP;HPP", 1, "/*", "\"'", "", "",
                       CComments, CheckCSource, FindCFunctionsIn});
  c->keywords = std::make_unique<KeywordTable>();
  AddCKeywords(*c->keywords);
  AddFront(std::move(c));

  // The start and end patterns are used by FindFunctionsByPattern to find PROC and ENDP lines.
  AddFront(MakeRecord({Text(kAssemblyName), kCodeAssembly, "ASM", 7, ";", "'",
                       "^[A-Za-z_][_A-Za-z0-9]+[ \t]+PROC[ \t]",
                       "^[A-Za-z_][A-Za-z0-9]+[ \t]+ENDP[ \t]", GenericComments, nullptr,
                       FindFunctionsByPattern}));

  auto fortran = MakeRecord({Text(kFortranName), kCodeFortran, "F", 7, ";", "'", "", "",
                             FortranComments, nullptr, FindFortranUnits});
  fortran->keywords = TableOf(kFortranKeywords);
  fortran->wordChars['.'] = true;  // for ".gt.", ".ne." and ".le."
  AddFront(std::move(fortran));

  auto pascal = MakeRecord({"Pascal", kCodePascal, "PAS", 5, "{}(*)", "'", "", "",
                            PascalComments, nullptr, FindPascalRoutines});
  pascal->keywords = TableOf(kPascalKeywords);
  AddFront(std::move(pascal));

  auto eiffel = MakeRecord({"eiffel", kCodeEiffel, "e", 5, "-", "\"'", "", "", EiffelComments,
                            nullptr, FindNoFunctions});
  eiffel->keywords = TableOf(kEiffelKeywords);
  AddFront(std::move(eiffel));
}

LanguageRecord& LanguageList::AddFront(std::unique_ptr<LanguageRecord> record) {
  // Inserting at the front shifts every existing record; the returned reference is the new first
  // record.
  records_.insert(records_.begin(), std::move(record));
  return *records_.front();
}

LanguageRecord& LanguageList::AddUserLanguage(std::string_view name) {
  auto r = std::make_unique<LanguageRecord>();
  // A user language has no keywords and no syntax check; it uses the generic comment rules and the
  // pattern-based function finder.
  r->name = name;
  r->flags = 0;
  r->commentRules = GenericComments;
  r->changed = RescanTypedLine;
  r->findFunctions = FindFunctionsByPattern;
  r->wordChars = kIdentifierChars;
  return AddFront(std::move(r));
}

LanguageRecord* LanguageList::FindLanguage(std::string_view name) const {
  // The name must match exactly, including case; the first match found wins.
  for (const auto& r : records_)
    if (r->name == name) return r.get();
  return nullptr;
}

LanguageRecord* LanguageList::FindCLanguage() const { return FindLanguage(Text(kCLanguageName)); }

// Example: "hpp" against the C list "C;H;CPP;HPP" checks C, H and CPP, then matches HPP, ignoring
// case. An empty entry between two semicolons is skipped.
LanguageRecord* LanguageList::LanguageForExtension(std::string_view extension) const {
  for (const auto& r : records_) {
    std::string_view list = r->extension;
    while (!list.empty()) {
      std::size_t semi = list.find(';');
      std::string_view entry = list.substr(0, semi);
      if (!entry.empty() && SameIgnoringCase(entry, extension)) {
        // The built-in record is named "eiffel"; either spelling marks the project.
        if (setProjectFlag && SameIgnoringCase(r->name, "Eiffel")) setProjectFlag(kProjectEiffel);
        if (setProjectFlag && r->name == "Fortran") setProjectFlag(kProjectFortran);
        return r.get();
      }
      // After the last entry find returns npos, which empties the list and ends the inner loop.
      list = semi == std::string_view::npos ? std::string_view{} : list.substr(semi + 1);
    }
  }
  return nullptr;
}

bool IsCLanguage(const LanguageRecord* language) {
  // A null record gives false; C is recognised by its catalogue name.
  return language && language->name == Text(kCLanguageName);
}

}  // namespace mirel
