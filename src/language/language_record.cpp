/*
 * Thin wrappers around a language record's optional operations, each giving a neutral answer when
 * the record leaves that operation unset: empty comment rules, a passing check, no change hook, or
 * an emptied function list marked up to date with 0 found.
 */
#include "language/language_record.h"

namespace mirel {

CommentRules CommentRulesOf(const LanguageRecord& language) {
  return language.commentRules ? language.commentRules(language) : CommentRules{};
}

void ScanComments(const LanguageRecord& language, const LineSource& lines, CommentRanges& spans,
                  int first, int last) {
  RescanComments(CommentRulesOf(language), lines, spans, first, last);
}

int CheckSource(const LanguageRecord& language, const SourceText& source, std::string* message) {
  // 1 is the pass value of a SyntaxCheck, so a language without a check never holds back a save.
  return language.check ? language.check(source, message) : 1;
}

void LanguageChanged(const LanguageRecord& language, const LineSource& lines, CommentRanges& spans,
                     int line, int column, int ch) {
  if (language.changed) language.changed(language, lines, spans, line, column, ch);
}

int FindFunctions(Host& host, const LanguageRecord& language, const SourceText& source,
                  FunctionList& list) {
  if (!language.findFunctions) {
    list.Clear();
    list.upToDate = true;
    return 0;
  }
  return language.findFunctions(host, language, source, list);
}

}  // namespace mirel
