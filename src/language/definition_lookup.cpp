/*
 * Looks up, within one token list, where C names are defined or declared: macros, structure tags
 * and typedefs, enumerators, and variables at file level, as parameters, or as locals of a
 * function body. Helpers work on token runs, jumping over bracket pairs: Declarators finds the
 * names a statement declares, TypeName its type, and StatementEnd its ";". Global and Local keep
 * `s`, the token where the current statement starts, and hand each run ending in ";" to
 * InStatement. They reset `s` after directives, braces and labels. Results are line ranges, plus
 * the type name for declarations.
 */
#include "language/definition_lookup.h"

#include <algorithm>
#include <array>

namespace mirel {
namespace {

using Tokens = std::vector<CToken>;

// Words that name no variable: the type words and the statement words.
bool IsReserved(std::string_view w) {
  // A name in this list is never taken as a declared variable or as a type name.
  static constexpr std::array<std::string_view, 33> kWords = {
      "void",   "char",     "short",    "int",    "long",   "float",  "double", "signed",  "unsigned",
      "const",  "volatile", "static",   "extern", "register", "auto", "typedef", "struct", "union",
      "enum",   "inline",   "return",   "sizeof", "goto",   "break",  "continue", "else",  "do",
      "if",     "while",    "for",      "switch", "case",   "default"};
  return std::find(kWords.begin(), kWords.end(), w) != kWords.end();
}

bool IsTagWord(const CToken& t) { return t.Is("struct") || t.Is("union") || t.Is("enum"); }

bool IsStatementWord(const CToken& t) {
  return t.Is("return") || t.Is("goto") || t.Is("break") || t.Is("continue") || t.Is("sizeof");
}

// The end of a bracket pair, never past `limit`.
std::size_t CloseWithin(const Tokens& t, std::size_t open, std::size_t limit) {
  return std::min(MatchingBracket(t, open), limit - 1);
}

// The next "," outside brackets from i, or end.
std::size_t NextComma(const Tokens& t, std::size_t i, std::size_t end) {
  for (; i < end; ++i) {
    // Brackets are jumped to their closer, so the commas in "f(a, b)" or "{1, 2}" do not split.
    if (t[i].Is("(") || t[i].Is("[") || t[i].Is("{")) i = CloseWithin(t, i, end);
    else if (t[i].Is(",")) return i;
  }
  return end;
}

struct Declarator {
  std::size_t name;
  bool function;  // the name is followed by its parameter list
};

// The declarators of the tokens [begin, end): the name of each, when only type words, "*" and
// grouping parentheses stand before it. An operator before the first name makes the tokens an
// expression, which declares nothing.
std::vector<Declarator> Declarators(const Tokens& t, std::size_t begin, std::size_t end) {
  // For "int *p, a[3], f(void)": "p" is found, then "a" ("[" fixes it), then "f", marked as a
  // function because "(" follows it directly.
  std::vector<Declarator> out;
  std::size_t i = begin;
  while (i < end) {
    std::optional<std::size_t> name;
    bool function = false, fixed = false;
    int depth = 0;
    for (; i < end; ++i) {
      const CToken& k = t[i];
      if (k.kind == CToken::Word) {
        // The last unreserved word before the declarator is fixed becomes the name, so in "T x", x
        // wins over T.
        if (!fixed && !IsReserved(k.text)) name = i;
        continue;
      }
      if (k.kind != CToken::Punct) {
        // A number or other non-word, non-punctuation token before the name makes the run an
        // expression.
        if (!fixed) return out;
        continue;
      }
      const std::string_view p = k.text;
      if (p == "," && depth == 0) break;
      // An initializer or a bit-field width is passed to the next comma at depth 0.
      if ((p == "=" || p == ":") && depth == 0) {
        i = NextComma(t, i, end);
        break;
      }
      if (p == "{") {
        i = CloseWithin(t, i, end);
      } else if (p == "[") {
        i = CloseWithin(t, i, end);
        if (name) fixed = true;
      } else if (p == "(") {
        std::string_view next = i + 1 < end ? t[i + 1].text : std::string_view();
        // "(" is grouping when no name is seen yet or when "*", "(" or "^" follows, as in "(*fp)".
        // Otherwise it is a parameter list.
        if (!name || next == "*" || next == "(" || next == "^") {
          ++depth;
        } else {
          // A function only when the "(" directly follows an unfixed name; "(*fp)(int)" declares
          // fp as no function.
          function = function || (!fixed && *name + 1 == i);
          i = CloseWithin(t, i, end);
          fixed = true;
        }
      } else if (p == ")") {
        --depth;
        if (name) fixed = true;
      } else if (p != "*" && !fixed) {
        return out;
      }
    }
    // "struct tag;" and the like declare no variable.
    if (name && !(*name > begin && IsTagWord(t[*name - 1]))) out.push_back({*name, function});
    // Steps past the comma to the next declarator.
    ++i;
  }
  return out;
}

// The structure tag or typedef name the declared type is made of, as far as it shows.
std::string TypeName(const Tokens& t, std::size_t begin, std::size_t name) {
  // "struct node *next" gives "node", and "const Foo *p" gives "Foo"; the search stops at the
  // first "(".
  std::string type;
  for (std::size_t i = begin; i < name; ++i) {
    if (IsTagWord(t[i]) && i + 1 < name && t[i + 1].kind == CToken::Word) return std::string(t[i + 1].text);
    if (t[i].kind == CToken::Word && !IsReserved(t[i].text)) type = t[i].text;
    if (t[i].Is("(")) break;
  }
  return type;
}

// The ";" that ends a declaration from i, passing over bodies; or the last token.
std::size_t StatementEnd(const Tokens& t, std::size_t i) {
  for (; i < t.size(); ++i) {
    if (t[i].Is("{")) i = CloseWithin(t, i, t.size());
    else if (t[i].Is(";")) return i;
  }
  return t.size() - 1;
}

}  // namespace

std::optional<SourceRange> CDefinitions::Macro(std::string_view name) const {
  // The first #define of the name wins; an empty name matches nothing.
  for (const CToken& k : tokens_)
    if (!name.empty() && DefinedName(k) == name) return SourceRange{k.line, k.lastLine};
  return std::nullopt;
}

std::optional<SourceRange> CDefinitions::Structure(std::string_view name) const {
  const Tokens& t = tokens_;
  // A tag followed by its body is looked for first; the range runs to the ";" after the body.
  for (std::size_t i = 0; i + 2 < t.size(); ++i) {
    if (IsTagWord(t[i]) && t[i + 1].Is(name) && t[i + 2].Is("{")) {
      std::size_t end = StatementEnd(t, i + 2);
      return SourceRange{t[i].line, t[end].line};
    }
  }
  // Otherwise, a typedef that declares the name. i jumps to the typedef's end so its tokens are
  // not searched again.
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].Is("typedef")) continue;
    std::size_t end = StatementEnd(t, i);
    for (const Declarator& d : Declarators(t, i, end))
      if (t[d.name].text == name) return SourceRange{t[i].line, t[end].line};
    i = end;
  }
  return std::nullopt;
}

std::optional<SourceRange> CDefinitions::Enumerator(std::string_view name) const {
  const Tokens& t = tokens_;
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].Is("enum")) continue;
    // The tag between "enum" and "{" may be left out.
    std::size_t open = i + 1;
    if (open < t.size() && t[open].kind == CToken::Word) ++open;
    if (open >= t.size() || !t[open].Is("{")) continue;
    std::size_t close = MatchingBracket(t, open);
    // Each enumerator is the first token after "{" or after a comma, so "= value" parts are passed
    // by NextComma.
    for (std::size_t item = open + 1; item < close; item = NextComma(t, item, close) + 1)
      if (t[item].Is(name)) return SourceRange{t[item].line, t[item].line};
  }
  return std::nullopt;
}

std::optional<SourceRange> CDefinitions::Definition(std::string_view name) const {
  // A macro wins over a structure, and a structure wins over an enumerator.
  if (auto r = Macro(name)) return r;
  if (auto r = Structure(name)) return r;
  return Enumerator(name);
}

std::optional<Declaration> CDefinitions::InStatement(std::size_t begin, std::size_t end, std::string_view name,
                                                     bool allowUntyped) const {
  const Tokens& t = tokens_;
  // A run starting with a non-word or with return, goto, break, continue or sizeof declares
  // nothing.
  if (begin >= end || t[begin].kind != CToken::Word || IsStatementWord(t[begin])) return std::nullopt;
  for (const Declarator& d : Declarators(t, begin, end)) {
    // Without allowUntyped, a name that is the run's first token is passed over, so "x;" does not
    // declare x. Function declarators never match.
    if (t[d.name].text != name || d.function || (!allowUntyped && d.name == begin)) continue;
    // The range ends on the line of the token that ended the run, when it lies inside the list.
    int last = end < t.size() ? t[end].line : t[end - 1].line;
    return Declaration{{t[begin].line, last}, TypeName(t, begin, d.name)};
  }
  return std::nullopt;
}

std::optional<Declaration> CDefinitions::Global(std::string_view name) const {
  const Tokens& t = tokens_;
  std::size_t s = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const CToken& k = t[i];
    // A directive starts a new statement after it.
    if (k.kind == CToken::Directive) {
      s = i + 1;
    } else if (k.Is(";")) {
      if (auto d = InStatement(s, i, name, false)) return d;
      s = i + 1;
    } else if (k.Is("{")) {
      const CToken* before = i > 0 ? &t[i - 1] : nullptr;
      // A "{" after a literal, as in extern "C" {, is entered so its declarations are scanned like
      // the file level.
      if (before && before->kind == CToken::Literal) {
        s = i + 1;  // extern "C" {: its declarations are at file level
      } else if (before && (before->Is(")") || (i == s && before->Is(";")))) {
        i = MatchingBracket(t, i);  // a function's body
        s = i + 1;
      } else {
        // `s` is not reset here, so "struct s { int a; } v;" stays one run, and Declarators jumps
        // the body and finds v.
        i = CloseWithin(t, i, t.size());  // a structure's body or an initializer
      }
    } else if (k.Is("}")) {
      s = i + 1;
    }
  }
  return std::nullopt;
}

std::size_t CDefinitions::ParameterList(const FunctionEntry& function) const {
  // The first "(" at or after the function's name is taken as its parameter list.
  std::size_t i = TokenAt(tokens_, function.nameLineNumber, function.nameColumn);
  while (i < tokens_.size() && !tokens_[i].Is("(")) ++i;
  return i;
}

std::optional<Declaration> CDefinitions::Argument(const FunctionEntry& function, std::string_view name) const {
  const Tokens& t = tokens_;
  std::size_t open = ParameterList(function);
  if (open >= t.size()) return std::nullopt;
  std::size_t close = MatchingBracket(t, open);
  if (close >= t.size()) return std::nullopt;
  bool listed = false;
  std::optional<Declaration> found;
  // Each comma-separated parameter is a run; untyped names count, as in an old-style "f(a, b)".
  for (std::size_t s = open + 1; s < close && !listed;) {
    std::size_t comma = NextComma(t, s, close);
    if (auto d = InStatement(s, comma, name, true)) {
      listed = true;
      found = d;
    }
    s = comma + 1;
  }
  if (!listed) return std::nullopt;
  // Old style: the parameter's type is declared between the list and the body.
  for (std::size_t s = close + 1, i = s; i < t.size() && !t[i].Is("{"); ++i) {
    if (!t[i].Is(";")) continue;
    if (auto d = InStatement(s, i, name, false)) return d;
    s = i + 1;
  }
  return found;
}

std::optional<Declaration> CDefinitions::Local(const FunctionEntry& function, std::string_view name) const {
  const Tokens& t = tokens_;
  std::size_t open = ParameterList(function);
  // From the list's ")", the first "{" after it opens the body.
  if (open < t.size()) open = MatchingBracket(t, open);
  while (open < t.size() && !t[open].Is("{")) ++open;
  if (open >= t.size()) return std::nullopt;
  const std::size_t close = MatchingBracket(t, open);
  std::size_t s = open + 1;
  for (std::size_t i = s; i < close; ++i) {
    const CToken& k = t[i];
    const bool next = i + 1 < close;
    if (k.kind == CToken::Directive) {
      if (i == s) s = i + 1;
    } else if (k.kind == CToken::Word && i == s) {
      // The condition is skipped and the statement is taken to start after it, so a declaration
      // there is still read from its first token.
      if ((k.Is("if") || k.Is("while") || k.Is("switch")) && next && t[i + 1].Is("(")) {
        i = CloseWithin(t, i + 1, close);
        s = i + 1;
      } else if (k.Is("for") && next && t[i + 1].Is("(")) {
        // `s` moves to the first clause, so "for (int i = 0;" reaches InStatement at its ";".
        s = ++i + 1;  // the first clause may declare
      } else if (k.Is("else") || k.Is("do")) {
        s = i + 1;
      } else if (k.Is("case") || k.Is("default") || (next && t[i + 1].Is(":"))) {
        while (i < close && !t[i].Is(":")) ++i;
        s = i + 1;
      }
    } else if (k.Is(";")) {
      if (auto d = InStatement(s, i, name, false)) return d;
      s = i + 1;
    } else if (k.Is("{")) {
      // A "{" at a statement start or after ")" opens a block whose statements are scanned in
      // turn; any other "{" is a structure body or an initializer and is jumped.
      if (i == s || t[i - 1].Is(")")) s = i + 1;  // a block
      else i = CloseWithin(t, i, close);           // a structure's body or an initializer
    } else if (k.Is("}")) {
      s = i + 1;
    }
  }
  return std::nullopt;
}

}  // namespace mirel
