/*
 * Reads a CMS archive's description and every text section once, without writing, to find damage
 * before a rewrite. Run first maps revision numbers to nodes, and maps each node to the node its
 * script refers to. It then reads the sections in file order, storing each one's line count so
 * later scripts can be checked against their base. All damage ends the operation through Damaged.
 */
#include "cms/archive_check.h"

#include <map>
#include <string>

#include "cms/cms_reader.h"
#include "cms/cms_report.h"
#include "cms/cms_texts.h"
#include "cms/edit_script.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

class ArchiveCheck {
 public:
  explicit ArchiveCheck(CmsReader& reader) : reader_(reader), lexer_(reader.lexer()) {}

  void Run() {
    for (RevisionNode* node : RevisionsInRecordOrder(reader_.archive().header)) {
      byNumber_[node->number] = node;
      // The next revision and every branch take this node as the base their scripts refer to.
      if (node->next) parent_[node->next] = node;
      for (RevisionNode* b : node->branches) parent_[b] = node;
    }
    if (!lexer_.IsKeyword("Description")) return;  // the operation gives 201 itself
    lexer_.Next();
    if (lexer_.token() == CmsToken::String) SkipString("the description");
    lexer_.SetInterning(false);
    for (lexer_.Next(); lexer_.token() != CmsToken::End; lexer_.Next()) Section();
    for (const auto& [number, node] : byNumber_)
      if (!lines_.count(node)) Damaged(Format(cms_texts::kNoSection, number.c_str()));
  }

 private:
  // Never returns: Error ends the operation, so code after a call can rely on the condition just
  // checked.
  [[noreturn]] void Damaged(const std::string& what) {
    lexer_.report().Error(
        Format(cms_texts::kDamagedArchive, reader_.path().c_str(), what.c_str()));
  }

  void SkipString(const char* what) {
    for (;;) {
      int c = lexer_.GetByte();
      if (c == CmsLexer::kEndOfFile) Damaged(Format(cms_texts::kEndInside, what));
      // Inside a string, "@@" stands for one "@". A single "@" ends the string, and the byte read
      // after it is handed back to the lexer.
      if (c != '@') continue;
      c = lexer_.GetByte();
      if (c != '@') {
        lexer_.SetLookahead(c);
        return;
      }
    }
  }

  void Section() {
    if (lexer_.token() != CmsToken::Number) Damaged(cms_texts::kNotASection);
    const std::string number = lexer_.text();
    auto found = byNumber_.find(number);
    if (found == byNumber_.end()) Damaged(Format(cms_texts::kUnknownSection, number.c_str()));
    RevisionNode* node = found->second;
    if (lines_.count(node)) Damaged(Format(cms_texts::kSecondSection, number.c_str()));
    lexer_.Next();
    if (lexer_.IsKeyword("Log")) {
      lexer_.Next();
      if (lexer_.token() == CmsToken::String) {
        SkipString("a log message");
        lexer_.Next();
      }
    }
    if (!lexer_.IsKeyword("Text")) Damaged(Format(cms_texts::kNoText, number.c_str()));
    lexer_.Next();
    if (lexer_.token() != CmsToken::String) Damaged(Format(cms_texts::kNoText, number.c_str()));
    auto up = parent_.find(node);
    // A revision with no base holds its full text, which is only counted.
    if (up == parent_.end()) {
      lines_[node] = HeadLines();
      return;
    }
    auto base = lines_.find(up->second);
    // The base's section must come earlier in the file, because its line count is needed now.
    if (base == lines_.end()) Damaged(Format(cms_texts::kSectionEarly, number.c_str()));
    LexerScriptInput script(lexer_);
    const ScriptOutcome outcome = CheckEditScript(script, base->second);
    if (!outcome.ok()) {
      std::string why = outcome.damage              ? std::string(outcome.damage)
                        : outcome.message == 72     ? FormatText(72, outcome.letter)
                                                    : std::string(Text(outcome.message));
      Damaged(Format(cms_texts::kBadScript, number.c_str(), why.c_str()));
    }
    lines_[node] = outcome.lines;
  }

  // Skips the head's full text, counting its lines.
  long long HeadLines() {
    long long lines = 0;
    int last = '\n';
    for (;;) {
      int c = lexer_.GetByte();
      if (c == CmsLexer::kEndOfFile) Damaged(Format(cms_texts::kEndInside, "a text"));
      if (c == '@') {
        int after = lexer_.GetByte();
        if (after != '@') {
          lexer_.SetLookahead(after);
          // A last line without a newline still counts: "a\nb" gives 2, and an empty text gives 0.
          return lines + (last != '\n' ? 1 : 0);
        }
      }
      if (c == '\n') ++lines;
      last = c;
    }
  }

  CmsReader& reader_;
  CmsLexer& lexer_;
  std::map<std::string, RevisionNode*> byNumber_;
  std::map<RevisionNode*, RevisionNode*> parent_;
  std::map<RevisionNode*, long long> lines_;  // the revisions whose section was read
};

}  // namespace

void CheckWholeArchive(CmsReader& reader) {
  // Marking before the check and restoring after it leaves the reader where it stood for the
  // operation that follows.
  const CmsLexer::Position start = reader.lexer().Mark();
  ArchiveCheck(reader).Run();
  reader.lexer().Restore(start);
}

}  // namespace mirel
