/*
 * Builds the CommentRules each language uses and rescans the typed line.
 */
#include "language/language_ops.h"

namespace mirel {

CommentRules CComments(const LanguageRecord&) { return {{"//"}, {{"/*", "*/"}}, "", "\"'", '\\'}; }

CommentRules PascalComments(const LanguageRecord&) { return {{}, {{"{", "}"}, {"(*", "*)"}}, "", "'", 0}; }

// "!" anywhere, or "C", "c" or "*" in the first column for the whole line.
CommentRules FortranComments(const LanguageRecord&) { return {{"!"}, {}, "Cc*", "'", 0}; }

CommentRules EiffelComments(const LanguageRecord&) { return {{"--"}, {}, "", "\"'", '%'}; }

// Only the first commentChar character is used; without the line-comment flag it both opens and
// closes.
CommentRules GenericComments(const LanguageRecord& language) {
  CommentRules rules;
  rules.stringChars = language.stringChars;
  if (!language.commentChar.empty()) {
    std::string opener(1, language.commentChar[0]);
    if (language.Has(kLanguageLineComment)) rules.lineOpeners.push_back(opener);
    else rules.blockPairs.emplace_back(opener, opener);
  }
  return rules;
}

// The last two arguments are unused; the range is the typed line alone.
void RescanTypedLine(const LanguageRecord& language, const LineSource& lines, CommentRanges& spans,
                     int line, int, int) {
  ScanComments(language, lines, spans, line, line);
}

}  // namespace mirel
