/*
 * Turns a CMS file's text into tokens with one byte of lookahead. GetByte walks the held text and
 * can echo each byte to a writer. Next skips blanks and line ends, counting lines, and classifies
 * the next token. A string starting with '@' is left for the caller, who reads it with ReadString,
 * ReadText or SkipString. Each of these turns "@@" into one '@' and leaves the byte after the
 * closing '@' as lookahead. Mark and Restore save and reset the reading state so a look ahead can
 * be undone.
 */
#include "cms/cms_lexer.h"

#include <cstring>

#include "cms/cms_report.h"
#include "cms/cms_texts.h"
#include "shell/catalogue.h"

namespace mirel {

ByteClass ClassOf(int c) {
  if (c == CmsLexer::kEndOfFile) return ByteClass::EndOfFile;
  if (c >= '0' && c <= '9') return ByteClass::Digit;
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return ByteClass::Letter;
  switch (c) {
    case '\n':
      return ByteClass::LineEnd;
    case '.':
      return ByteClass::Period;
    case '@':
      return ByteClass::StringStart;
    case '\t':
    case '\f':
    case ' ':
      return ByteClass::Space;
    case ':':
      return ByteClass::Colon;
    case ';':
      return ByteClass::Semicolon;
    default:
      break;
  }
  // Printable punctuation that may continue an identifier; '$', ',' and '@' are absent from the
  // list, and '.', ':' and ';' were taken by earlier cases.
  if (c > ' ' && c < 127 && std::strchr("!\"#%&'()*+-/<=>?[\\]^_`{|}~", c))
    return ByteClass::IdChar;
  return ByteClass::Unknown;  // control characters (CR among them), "$", ",", DEL, 128-255
}

CmsLexer::CmsLexer(std::string text, CmsReport& report, RevisionTable& table)
    : input_(std::move(text)), report_(report), table_(table) {}

// Bytes come back as 0 to 255, so byte 255 is never mistaken for kEndOfFile (-1).
int CmsLexer::GetByte() {
  if (pos_ >= input_.size()) return kEndOfFile;
  char c = input_[pos_++];
  if (echo_) echo_->Put(c);
  return static_cast<unsigned char>(c);
}

std::string CmsLexer::ReadBytes(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) {
    int c = GetByte();
    if (c == kEndOfFile) break;
    out += static_cast<char>(c);
  }
  return out;
}

void CmsLexer::Start() {
  look_ = GetByte();
  Next();
}

// Each number or identifier costs its length plus one; poolUsed_ is never reset, not even by
// Restore, so texts read again after Restore count again.
void CmsLexer::Keep(const std::string& word) {
  poolUsed_ += word.size() + 1;
  if (poolUsed_ > kPoolSize) report_.Error(cms_texts::kPoolFull);
}

void CmsLexer::Next() {
  node_ = nullptr;
  text_.clear();
  for (;;) {
    switch (ClassOf(look_)) {
      case ByteClass::Space:
        look_ = GetByte();
        continue;
      case ByteClass::LineEnd:
        ++lines_;
        look_ = GetByte();
        continue;
      case ByteClass::Digit:
        // Digits and periods form one number, so "1.2.3" is a single token, interned to a node
        // while interning is on.
        while (ClassOf(look_) == ByteClass::Digit || ClassOf(look_) == ByteClass::Period) {
          text_ += static_cast<char>(look_);
          look_ = GetByte();
        }
        Keep(text_);
        token_ = CmsToken::Number;
        if (interning_) node_ = table_.Intern(text_);
        return;
      // An identifier runs over letters, digits and IdChars; a period ends it.
      case ByteClass::Letter:
        for (ByteClass k = ClassOf(look_);
             k == ByteClass::Letter || k == ByteClass::Digit || k == ByteClass::IdChar;
             k = ClassOf(look_)) {
          text_ += static_cast<char>(look_);
          look_ = GetByte();
        }
        Keep(text_);
        token_ = CmsToken::Identifier;
        return;
      // The opening '@' was read as lookahead, so a string reader's first GetByte gives the
      // string's first byte.
      case ByteClass::StringStart:
        token_ = CmsToken::String;
        return;
      case ByteClass::Colon:
        token_ = CmsToken::Colon;
        look_ = GetByte();
        return;
      case ByteClass::Semicolon:
        token_ = CmsToken::Semicolon;
        look_ = GetByte();
        return;
      case ByteClass::EndOfFile:
        token_ = CmsToken::End;
        return;
      case ByteClass::IdChar:
      case ByteClass::Period:
      // A stray byte is reported with 166 and skipped, and tokenizing goes on.
      case ByteClass::Unknown:
        report_.Show(FormatText(166, look_));
        look_ = GetByte();
        continue;
    }
  }
}

std::string CmsLexer::ReadString(size_t capacity) {
  std::string out;
  bool overflow = false;
  for (;;) {
    int c = GetByte();
    if (c == kEndOfFile) {
      report_.Show(FormatText(168, '@'));
      look_ = kEndOfFile;
      return out;
    }
    // A doubled '@' is one '@' in the string: "a@@b@" reads as "a@b".
    if (c == '@') {
      int after = GetByte();
      if (after != '@') {
        look_ = after;
        return out;
      }
    }
    // Keeps at most capacity - 1 bytes: capacity 4 over "abcdef@" keeps "abc", warns 167 once and
    // still reads up to the closing '@'.
    if (out.size() + 1 < capacity) {
      out += static_cast<char>(c);
    } else if (!overflow) {
      overflow = true;
      report_.Warning(Text(167));
    }
  }
}

std::optional<std::string> CmsLexer::ReadText() {
  std::string out;
  for (;;) {
    int c = GetByte();
    if (c == kEndOfFile) {
      look_ = kEndOfFile;
      report_.Box(Text(156));
      return std::nullopt;
    }
    if (c == '@') {
      int after = GetByte();
      if (after != '@') {
        look_ = after;
        return out;
      }
    }
    out += static_cast<char>(c);
  }
}

void CmsLexer::SkipString() {
  for (;;) {
    int c = GetByte();
    if (c == kEndOfFile) report_.Error(cms_texts::kEofInSkippedString);
    if (c == '@') {
      int after = GetByte();
      if (after != '@') {
        look_ = after;
        return;
      }
    }
  }
}

// Echo and the pool count are not restored.
void CmsLexer::Restore(const Position& p) {
  pos_ = p.pos;
  look_ = p.look;
  token_ = p.token;
  text_ = p.text;
  node_ = p.node;
  lines_ = p.lines;
  interning_ = p.interning;
}

// The rest is copied straight to out, not through echo, so an active echo writer does not receive
// it twice.
void CmsLexer::CopyRest(CmsWriter& out) {
  out.Put(std::string_view(input_).substr(pos_));
  pos_ = input_.size();
  look_ = kEndOfFile;
}

}  // namespace mirel
