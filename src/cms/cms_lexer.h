#pragma once
// The CMS file reader's lexer: one byte of lookahead, one current token, and the string reader.
// Works on the file's text as a text-mode stream gives it (text_mode.h).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "cms/cms_records.h"
#include "cms/cms_writer.h"

namespace mirel {

class CmsReport;

enum class ByteClass {
  Digit,
  IdChar,
  LineEnd,
  Letter,
  Period,
  StringStart,
  Space,
  Colon,
  Semicolon,
  Unknown,
  EndOfFile
};
// The class of a byte (0-255) or of kEndOfFile. Bytes 128 to 255 are unknown characters.
ByteClass ClassOf(int c);

enum class CmsToken { Number, Identifier, String, Colon, Semicolon, End };

class CmsLexer {
 public:
  static constexpr int kEndOfFile = -1;
  // Number and identifier texts of one read together may take this many bytes.
  static constexpr size_t kPoolSize = 1 << 20;

  CmsLexer(std::string text, CmsReport& report, RevisionTable& table);

  // Reads n bytes as they are (the signature); fewer at end of file.
  std::string ReadBytes(size_t n);
  // Reads the first lookahead byte and the first token.
  void Start();
  void Next();

  CmsToken token() const { return token_; }
  const std::string& text() const { return text_; }
  // The interned node of the current number token (interning on), else nullptr.
  RevisionNode* node() const { return node_; }
  bool IsKeyword(std::string_view word) const {
    return token_ == CmsToken::Identifier && text_ == word;
  }
  int lines() const { return lines_; }
  void SetInterning(bool on) { interning_ = on; }

  // String readers: the current token is String. Afterwards the byte that followed the closing
  // "@" is the lookahead and the caller reads the next token.
  // Keeps at most capacity - 1 bytes (167 for the rest); 168 at end of file, then goes on there.
  std::string ReadString(size_t capacity);
  // The whole string, for revision texts; 156 in a box and nothing at end of file.
  std::optional<std::string> ReadText();
  // End of file inside it ends the operation.
  void SkipString();

  // Echo mode: every byte read from now on is also written to out (nullptr: off). The lookahead
  // byte already read is not written again.
  void SetEcho(CmsWriter* out) { echo_ = out; }
  // Writes every byte not yet read to out and leaves the reader at end of file.
  void CopyRest(CmsWriter& out);

  // Raw access for an edit script read straight from a string of the file.
  int GetByte();
  // The next byte that GetByte would give, without reading it.
  int PeekByte() const {
    return pos_ < input_.size() ? static_cast<unsigned char>(input_[pos_]) : kEndOfFile;
  }
  int lookahead() const { return look_; }
  void SetLookahead(int c) { look_ = c; }
  CmsReport& report() { return report_; }

  // Where reading stands, so that a look ahead through the file can be taken back.
  struct Position {
    size_t pos;
    int look;
    CmsToken token;
    std::string text;
    RevisionNode* node;
    int lines;
    bool interning;
  };
  Position Mark() const { return {pos_, look_, token_, text_, node_, lines_, interning_}; }
  void Restore(const Position& p);

 private:
  void Keep(const std::string& word);

  std::string input_;
  size_t pos_ = 0;
  int look_ = kEndOfFile;
  CmsToken token_ = CmsToken::End;
  std::string text_;
  RevisionNode* node_ = nullptr;
  int lines_ = 0;
  size_t poolUsed_ = 0;
  bool interning_ = true;
  CmsWriter* echo_ = nullptr;
  CmsReport& report_;
  RevisionTable& table_;
};

}  // namespace mirel
