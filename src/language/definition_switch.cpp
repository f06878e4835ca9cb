/*
 * Finds C switch statements and their case labels on the scanner's tokens. AllSwitches first
 * collects every switch with a braced body, in token order, then gives each case or default to the
 * innermost switch whose braces hold it. SwitchAt and EnclosingSwitch tokenize the whole text on
 * every call and pick one entry from that list.
 */
#include "language/definition_switch.h"

#include "language/c_tokens.h"

namespace mirel {
namespace {

// The token indexes of the word switch and of its body's braces, used to place the cases, beside
// the statement that is returned.
struct Found {
  std::size_t keyword, open, close;
  SwitchStatement statement;
};

// Every switch with a body, in order of their words, with its own cases.
std::vector<Found> AllSwitches(const LineSource& lines, const std::vector<CToken>& t) {
  std::vector<Found> all;
  for (std::size_t i = 0; i + 1 < t.size(); ++i) {
    if (!t[i].Is("switch") || !t[i + 1].Is("(")) continue;
    std::size_t open = MatchingBracket(t, i + 1) + 1;
    if (open >= t.size() || !t[open].Is("{")) continue;
    std::size_t close = MatchingBracket(t, open);
    // A body that is never closed runs to the last token's line.
    int last = close < t.size() ? t[close].line : t.back().line;
    all.push_back({i, open, close, {t[i].line, t[i].column, last, {}}});
  }
  for (std::size_t i = 0; i < t.size(); ++i) {
    if (!t[i].Is("case") && !t[i].Is("default")) continue;
    // Switches are listed by the position of their keyword, so among those whose body holds the
    // case, the last one is nested inside all the others.
    Found* owner = nullptr;
    for (Found& s : all)
      if (s.open < i && i < s.close) owner = &s;  // later switches are the inner ones
    if (!owner) continue;
    std::size_t colon = i;
    while (colon < owner->close && !t[colon].Is(":")) ++colon;
    // The label as written: to its ":" when that stands on the same line.
    std::string_view text = lines.Line(t[i].line).substr(t[i].column);
    // For "case FOO: x = 1;" at column 4 with its ":" at column 12, the label keeps 12 - 4 + 1 = 9
    // characters, "case FOO:"; when the ":" is on a later line, the label runs to the end of the
    // line.
    if (colon < owner->close && t[colon].line == t[i].line) text = text.substr(0, t[colon].column - t[i].column + 1);
    std::string label(text);
    owner->statement.cases.push_back({t[i].line, t[i].column, label});
  }
  return all;
}

}  // namespace

std::optional<SwitchStatement> SwitchAt(const LineSource& lines, int line, int column) {
  std::vector<CToken> t = TokenizeC(lines);
  for (Found& s : AllSwitches(lines, t))
    if (t[s.keyword].line == line && t[s.keyword].column == column) return std::move(s.statement);
  return std::nullopt;
}

std::optional<SwitchStatement> EnclosingSwitch(const LineSource& lines, int line, int column) {
  std::vector<CToken> t = TokenizeC(lines);
  std::size_t at = TokenAt(t, line, column);
  std::optional<SwitchStatement> inner;
  for (Found& s : AllSwitches(lines, t))
    if (s.open < at && at < s.close) inner = std::move(s.statement);
  return inner;
}

}  // namespace mirel
