#pragma once
// What the editor knows about one source language: keywords for colouring, how comments and
// strings are written, how functions are found, what happens as text is typed, and whether
// the text is checked before it is saved.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "language/comment_ranges.h"
#include "language/function_list.h"
#include "language/keyword_table.h"
#include "language/line_source.h"
#include "platform/host.h"

namespace mirel {

class Document;
struct LanguageRecord;

// Flags bits.
constexpr std::uint16_t kLanguageBuiltin = 1;      // also the default of user languages
constexpr std::uint16_t kLanguageLineComment = 2;  // the comment character runs to the line end
constexpr std::uint16_t kLanguageNoCase = 4;       // not case-sensitive

// Language numbers.
constexpr int kCodeC = 0;
constexpr int kCodeFortran = 3;
constexpr int kCodePascal = 4;
constexpr int kCodeAssembly = 5;
constexpr int kCodeEiffel = 6;

// The comment scanner: how the language writes comments and literals, from which ScanComments
// rebuilds the comment ranges of some lines.
using CommentScanner = CommentRules (*)(const LanguageRecord&);
// Checks the whole text before a save: 1 when it is correct, else 0 with the problem's message.
using SyntaxCheck = int (*)(const SourceText&, std::string* message);
// A character was typed at a line and column: keeps the comment spans of that line current.
using ChangeHook = void (*)(const LanguageRecord&, const LineSource&, CommentRanges&, int line,
                            int column, int ch);
// Rebuilds the function list; the number of functions found.
using FunctionFinder = int (*)(Host&, const LanguageRecord&, const SourceText&, FunctionList&);

struct LanguageRecord {
  std::string name;
  int code = kCodeC;
  std::unique_ptr<KeywordTable> keywords;  // none for a language without keywords
  std::uint16_t flags = kLanguageBuiltin;
  std::string commentChar;
  CommentScanner commentRules = nullptr;
  // Goes to the definition of the word at the caret; filled by the definitions code. A language
  // without one finds nothing.
  std::function<int(Document&)> findDefinition;
  SyntaxCheck check = nullptr;  // none: no error
  ChangeHook changed = nullptr;
  FunctionFinder findFunctions = nullptr;
  std::string startFunction;
  std::string endFunction;
  std::string extension;  // ";"-separated, without dots
  std::string stringChars;
  std::string icon;
  // Characters that belong to words, for the colouring (Fortran adds "." for ".gt." and kin).
  std::array<bool, 256> wordChars{};

  bool Has(std::uint16_t flag) const { return (flags & flag) != 0; }
};

// The operations, safe on a record that lacks them.
CommentRules CommentRulesOf(const LanguageRecord& language);
// Rebuilds the comment ranges of lines first to last (first < 0: the whole text).
void ScanComments(const LanguageRecord& language, const LineSource& lines, CommentRanges& spans,
                  int first = -1, int last = -1);
int CheckSource(const LanguageRecord& language, const SourceText& source, std::string* message);
void LanguageChanged(const LanguageRecord& language, const LineSource& lines, CommentRanges& spans,
                     int line, int column, int ch);
int FindFunctions(Host& host, const LanguageRecord& language, const SourceText& source,
                  FunctionList& list);

}  // namespace mirel
