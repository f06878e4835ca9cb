#include "language/c_completion.h"

#include <algorithm>
#include <map>
#include <set>

#include "language/c_tokens.h"

namespace mirel {

namespace {

using Tokens = std::vector<CToken>;

// Typedef chains and nested look-ups stop here, so a self-referring typedef cannot loop.
constexpr int kMaxDepth = 8;

bool Is(const Tokens& t, int i, std::string_view text) {
  return i >= 0 && i < static_cast<int>(t.size()) && t[i].text == text && t[i].kind != CToken::Defined;
}
bool IsName(const Tokens& t, int i) { return i >= 0 && i < static_cast<int>(t.size()) && t[i].kind == CToken::Identifier; }
bool IsAggregate(const Tokens& t, int i) { return Is(t, i, "struct") || Is(t, i, "union"); }
bool IsQualifier(const Tokens& t, int i) {
  for (std::string_view q : {"const", "volatile", "static", "extern", "register", "auto", "typedef"})
    if (Is(t, i, q)) return true;
  return false;
}

// A type as a declaration names it: a structure tag, a typedef name, or a structure body written
// in place (the index of its "{" in text `text`).
struct TypeRef {
  std::string tag, name;
  int text = -1, body = -1;
  bool Empty() const { return tag.empty() && name.empty() && body < 0; }
};

struct Body {
  int text = -1, open = -1;
};

class Declarations {
 public:
  explicit Declarations(const CompletionScope& scope) : scope_(scope) {
    texts_.push_back(TokenizeC(*scope.current));
    for (const LineSource* other : scope.others) texts_.push_back(TokenizeC(*other));
  }

  TypeRef VariableType(const std::string& name) const {
    // The function's own declarations first, then the whole text, then the other texts.
    if (scope_.functionFirst >= 0)
      if (TypeRef t = FindVariable(0, name, scope_.functionFirst, scope_.functionLast); !t.Empty()) return t;
    for (int text = 0; text < static_cast<int>(texts_.size()); ++text)
      if (TypeRef t = FindVariable(text, name, 0, 1 << 30); !t.Empty()) return t;
    return {};
  }

  Body Resolve(const TypeRef& type, int depth = 0) const {
    if (type.body >= 0) return {type.text, type.body};
    if (depth > kMaxDepth) return {};
    // A name used many times is looked up once.
    const auto key = std::make_pair(type.tag, type.name);
    if (auto known = resolved_.find(key); known != resolved_.end()) return known->second;
    return resolved_[key] = Find(type, depth);
  }

  // The members of a body with the type each is declared with.
  std::vector<std::pair<std::string, TypeRef>> Members(Body body) const;

 private:
  Body Find(const TypeRef& type, int depth) const {
    for (int text = 0; text < static_cast<int>(texts_.size()); ++text) {
      const Tokens& t = texts_[text];
      for (int i = 0; i < static_cast<int>(t.size()); ++i) {
        if (!type.tag.empty() && IsAggregate(t, i) && Is(t, i + 1, type.tag) && Is(t, i + 2, "{"))
          return {text, i + 2};
        if (type.name.empty() || !IsName(t, i) || t[i].text != type.name || !TypedefAt(t, i)) continue;
        // typedef struct [tag] { ... } name;  or  typedef struct tag name;
        if (Is(t, i - 1, "}")) return {text, MatchingBracket(t, i - 1)};
        if (IsName(t, i - 1) && IsAggregate(t, i - 2)) return Resolve({t[i - 1].text, "", -1, -1}, depth + 1);
        if (IsName(t, i - 1)) return Resolve({"", t[i - 1].text, -1, -1}, depth + 1);
      }
    }
    return {};
  }

  // Whether the declaration holding token i begins with "typedef".
  static bool TypedefAt(const Tokens& t, int i) { return Is(t, StatementStart(t, i), "typedef"); }

  // The first token of the statement (or parameter) that holds token i: after the nearest ";",
  // "{", "}" or "(" that is not inside brackets closed before i.
  static int StatementStart(const Tokens& t, int i) {
    for (int j = i - 1; j >= 0; --j) {
      if (Is(t, j, ")") || Is(t, j, "]")) {
        int open = MatchingBracket(t, j);
        if (open < 0) return j + 1;
        j = open;
        continue;
      }
      if (Is(t, j, "}")) {
        // A body written in the declaration belongs to it: struct x { ... } name;
        int open = MatchingBracket(t, j);
        if (open > 0 && (IsAggregate(t, open - 1) || (IsName(t, open - 1) && IsAggregate(t, open - 2)))) {
          j = open;
          continue;
        }
        return j + 1;
      }
      if (Is(t, j, ";") || Is(t, j, "{") || Is(t, j, "(")) return j + 1;
    }
    return 0;
  }

  // The type a declaration starting at token s gives, and the index after it.
  static TypeRef TypeAt(const Tokens& t, int text, int s, int& after) {
    while (IsQualifier(t, s)) ++s;
    TypeRef type;
    if (IsAggregate(t, s)) {
      ++s;
      if (IsName(t, s)) type.tag = t[s++].text;
      if (Is(t, s, "{")) {
        type.text = text;
        type.body = s;
        int close = MatchingBracket(t, s);
        s = close < 0 ? static_cast<int>(t.size()) : close + 1;
      }
    } else if (IsName(t, s)) {
      type.name = t[s++].text;
    }
    after = s;
    return type;
  }

  // The type of the declaration in which token i (a use of the name) is a declarator.
  TypeRef TypeBefore(int text, int i) const {
    const Tokens& t = texts_[text];
    int j = i - 1;
    while (Is(t, j, "*") || Is(t, j, "const")) --j;
    int start = 0;
    if (IsName(t, j) && (IsAggregate(t, j - 1) || !IsKeyword(t[j].text)))
      start = IsAggregate(t, j - 1) ? j - 1 : j;
    else if (Is(t, j, "}") || Is(t, j, ","))
      start = StatementStart(t, i);  // a body in the declaration, or a later declarator
    else
      return {};
    int after = 0;
    TypeRef type = TypeAt(t, text, start, after);
    return after > i ? TypeRef{} : type;
  }

  TypeRef FindVariable(int text, const std::string& name, int firstLine, int lastLine) const {
    const Tokens& t = texts_[text];
    for (int i = 0; i < static_cast<int>(t.size()); ++i) {
      if (t[i].line < firstLine || t[i].line > lastLine || !IsName(t, i) || t[i].text != name) continue;
      // A member access or a name after "struct" is not a declaration of the variable.
      if (Is(t, i - 1, ".") || Is(t, i - 1, "->") || IsAggregate(t, i - 1)) continue;
      TypeRef type = TypeBefore(text, i);
      if (!type.Empty() && Resolve(type).open >= 0) return type;
    }
    return {};
  }

  void MembersOf(int text, int s, int end, std::vector<std::pair<std::string, TypeRef>>& out) const {
    const Tokens& t = texts_[text];
    int at = 0;
    TypeRef type = TypeAt(t, text, s, at);
    int parens = 0, groups = 0;
    for (int i = at; i < end; ++i) {
      if (Is(t, i, "[")) {
        i = std::max(i, MatchingBracket(t, i));
        continue;
      }
      if (Is(t, i, "(") && parens++ == 0) ++groups;
      if (Is(t, i, ")")) --parens;
      if (Is(t, i, ",") && parens == 0) groups = 0;
      if (Is(t, i, ":")) {
        while (i + 1 < end && !Is(t, i + 1, ",")) ++i;  // a bit field's width
        continue;
      }
      // A function pointer's name stands in its first parentheses, after "*".
      const bool declarator = parens == 0 || (parens == 1 && groups == 1 && Is(t, i - 1, "*"));
      if (declarator && IsName(t, i) && !IsKeyword(t[i].text)) out.push_back({t[i].text, type});
    }
  }

  bool IsKeyword(const std::string& word) const { return scope_.isKeyword && scope_.isKeyword(word); }

  const CompletionScope& scope_;
  std::vector<Tokens> texts_;
  mutable std::map<std::pair<std::string, std::string>, Body> resolved_;
};

std::vector<std::pair<std::string, TypeRef>> Declarations::Members(Body body) const {
  std::vector<std::pair<std::string, TypeRef>> out;
  const Tokens& t = texts_[body.text];
  const int close = MatchingBracket(t, body.open);
  if (close < 0) return out;
  int start = body.open + 1;
  for (int i = start; i < close; ++i) {
    if (Is(t, i, "{") || Is(t, i, "(") || Is(t, i, "[")) {
      int end = MatchingBracket(t, i);
      if (end < 0 || end > close) return out;
      i = end;
    } else if (Is(t, i, ";")) {
      MembersOf(body.text, start, i, out);
      start = i + 1;
    }
  }
  return out;
}

bool IsIdentifierChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

std::vector<std::string> Sorted(std::set<std::string> names) { return {names.begin(), names.end()}; }

}  // namespace

std::vector<std::string> IdentifierCandidates(const CompletionScope& scope, std::string_view prefix) {
  std::set<std::string> found;
  auto collect = [&](const LineSource& lines) {
    for (const CToken& token : TokenizeC(lines)) {
      if (token.kind != CToken::Identifier && token.kind != CToken::Defined) continue;
      if (token.text.size() <= prefix.size() || token.text.compare(0, prefix.size(), prefix) != 0) continue;
      if (scope.isKeyword && scope.isKeyword(token.text)) continue;
      found.insert(token.text);
    }
  };
  if (scope.current) collect(*scope.current);
  for (const LineSource* other : scope.others) collect(*other);
  return Sorted(std::move(found));
}

std::vector<std::string> MemberChain(std::string_view before) {
  std::vector<std::string> chain;
  std::size_t end = before.size();
  auto blanks = [&] {
    while (end > 0 && (before[end - 1] == ' ' || before[end - 1] == '\t')) --end;
  };
  for (;;) {
    blanks();
    if (end >= 2 && before.substr(end - 2, 2) == "->") end -= 2;
    else if (end >= 1 && before[end - 1] == '.') end -= 1;
    else break;
    blanks();
    while (end > 0 && before[end - 1] == ']') {
      int depth = 0;
      do {
        --end;
        if (before[end] == ']') ++depth;
        if (before[end] == '[') --depth;
      } while (end > 0 && depth > 0);
      if (depth > 0) return {};
      blanks();
    }
    std::size_t begin = end;
    while (begin > 0 && IsIdentifierChar(before[begin - 1])) --begin;
    if (begin == end) return {};
    chain.insert(chain.begin(), std::string(before.substr(begin, end - begin)));
    end = begin;
  }
  return chain;
}

std::vector<std::string> MemberCandidates(const CompletionScope& scope, const std::vector<std::string>& chain,
                                          std::string_view prefix) {
  if (chain.empty() || !scope.current) return {};
  Declarations declarations(scope);
  TypeRef type = declarations.VariableType(chain.front());
  for (std::size_t i = 1; i < chain.size() && !type.Empty(); ++i) {
    Body body = declarations.Resolve(type);
    if (body.open < 0) return {};
    TypeRef next;
    for (auto& [name, memberType] : declarations.Members(body))
      if (name == chain[i]) next = memberType;
    type = next;
  }
  if (type.Empty()) return {};
  Body body = declarations.Resolve(type);
  if (body.open < 0) return {};
  std::set<std::string> found;
  for (auto& [name, memberType] : declarations.Members(body))
    if (name.compare(0, prefix.size(), prefix) == 0) found.insert(name);
  return Sorted(std::move(found));
}

}  // namespace mirel
