#include "language/language_ops.h"

namespace mirel {

void ScanCComments(const LanguageRecord&, const LineSource& lines, CommentSpans& spans, int first,
                   int last) {
  static const CommentRules rules{{"//"}, {{"/*", "*/"}}, "", "\"'", '\\'};
  RescanComments(rules, lines, spans, first, last);
}

void ScanPascalComments(const LanguageRecord&, const LineSource& lines, CommentSpans& spans,
                        int first, int last) {
  static const CommentRules rules{{}, {{"{", "}"}, {"(*", "*)"}}, "", "'", 0};
  RescanComments(rules, lines, spans, first, last);
}

void ScanFortranComments(const LanguageRecord&, const LineSource& lines, CommentSpans& spans,
                         int first, int last) {
  // Fixed form: "C" or "*" in the first column makes the line a comment; "!" starts one anywhere.
  static const CommentRules rules{{"!"}, {}, "Cc*", "'", 0};
  RescanComments(rules, lines, spans, first, last);
}

void ScanEiffelComments(const LanguageRecord&, const LineSource& lines, CommentSpans& spans,
                        int first, int last) {
  static const CommentRules rules{{"--"}, {}, "", "\"'", '%'};
  RescanComments(rules, lines, spans, first, last);
}

void ScanGenericComments(const LanguageRecord& language, const LineSource& lines,
                         CommentSpans& spans, int first, int last) {
  CommentRules rules;
  rules.stringChars = language.stringChars;
  if (!language.commentChar.empty()) {
    std::string opener(1, language.commentChar[0]);
    if (language.Has(kLanguageLineComment)) rules.lineOpeners.push_back(opener);
    else rules.blockPairs.emplace_back(opener, opener);
  }
  RescanComments(rules, lines, spans, first, last);
}

void RescanTypedLine(const LanguageRecord& language, const LineSource& lines, CommentSpans& spans,
                     int line, int, int) {
  ScanComments(language, lines, spans, line, line);
}

}  // namespace mirel
