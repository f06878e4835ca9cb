#include "cms/edit_script.h"

#include "cms/cms_lexer.h"
#include "cms/cms_report.h"
#include "shell/catalogue.h"

namespace mirel {

int LexerScriptInput::Get() { return lexer_.GetByte(); }

void LexerScriptInput::StringEnded(int c) { lexer_.SetLookahead(c); }

TextScriptInput::TextScriptInput(std::string_view content, bool cmsString) : cms_(cmsString) {
  if (!cms_) {
    bytes_ = content;
    return;
  }
  for (char c : content) {
    if (c == '@') bytes_ += '@';
    bytes_ += c;
  }
  bytes_ += '@';
}

int TextScriptInput::Get() {
  if (pos_ >= bytes_.size()) return kEndOfFile;
  return static_cast<unsigned char>(bytes_[pos_++]);
}

namespace {

// The text's lines, each with its line end; the last one may have none.
std::vector<std::string> InputLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size() - 1;
    lines.emplace_back(text.substr(start, end - start + 1));
    start = end + 1;
  }
  return lines;
}

constexpr long long kLargest = 1LL << 40;  // line numbers beyond any text; no overflow

class Applier {
 public:
  Applier(ScriptInput& script, std::string_view input, std::string& output, CmsReport& report)
      : script_(script), lines_(InputLines(input)), out_(output), report_(report) {}

  bool Run();

 private:
  enum class Read { Ok, Failed, Ended };

  int Get() { return script_.Get(); }
  bool Fail(const std::string& text) {
    report_.Box(text);
    return false;
  }
  // Reads a number after optional blanks; c is the first byte and becomes the byte after it.
  bool ReadNumber(int& c, long long& value);
  Read ReadInsertedLine(bool last);
  bool CopyThrough(long long line);  // copies input lines up to and including line
  void CopyRest();

  ScriptInput& script_;
  std::vector<std::string> lines_;
  std::string& out_;
  CmsReport& report_;
  size_t next_ = 0;  // index of the next input line not yet copied or skipped
};

bool Applier::ReadNumber(int& c, long long& value) {
  while (c == ' ' || c == '\t') c = Get();
  if (c < '0' || c > '9') return false;
  value = 0;
  for (; c >= '0' && c <= '9'; c = Get()) value = std::min(value * 10 + (c - '0'), kLargest);
  return true;
}

bool Applier::CopyThrough(long long line) {
  if (line < static_cast<long long>(next_)) return Fail(Text(126));
  if (line > static_cast<long long>(lines_.size())) return Fail(Text(128));
  for (; static_cast<long long>(next_) < line; ++next_) out_ += lines_[next_];
  return true;
}

Applier::Read Applier::ReadInsertedLine(bool last) {
  for (size_t length = 0;; ++length) {
    int c = Get();
    if (c == ScriptInput::kEndOfFile) {
      if (!script_.InCmsString() && last && length > 0) return Read::Ended;
      report_.Box(Text(156));
      return Read::Failed;
    }
    if (c == '@' && script_.InCmsString()) {
      int after = Get();
      if (after != '@') {
        if (last && length > 0) {
          // The last inserted line without a line end: the string's end closes it.
          script_.StringEnded(after);
          return Read::Ended;
        }
        if (last) {
          // A line without a line end has at least one byte: one is missing.
          script_.StringEnded(after);
          report_.Box(Text(156));
          return Read::Failed;
        }
        report_.Warning(Text(129));
        out_ += '@';
        if (after == ScriptInput::kEndOfFile) {
          report_.Box(Text(156));
          return Read::Failed;
        }
        c = after;
      }
    }
    out_ += static_cast<char>(c);
    if (c == '\n') return Read::Ok;
  }
}

void Applier::CopyRest() {
  for (; next_ < lines_.size(); ++next_) out_ += lines_[next_];
}

bool Applier::Run() {
  for (;;) {
    int c = Get();
    while (c == '\n' || c == ' ' || c == '\t') c = Get();
    if (c == ScriptInput::kEndOfFile) {
      if (script_.InCmsString()) return Fail(Text(156));
      break;
    }
    if (c == '@') {
      if (!script_.InCmsString()) break;  // the line "@" ends a patch script
      int after = Get();
      if (after != '@') {
        script_.StringEnded(after);
        break;
      }
    }
    const int command = c;
    long long first = 0, count = 0;
    c = Get();
    if (!ReadNumber(c, first)) report_.Error(Text(108));
    if (!ReadNumber(c, count)) return Fail(Text(126));
    // The rest of the command line; in a damaged file the string may end on it.
    bool ended = false;
    while (!ended && c != '\n' && c != ScriptInput::kEndOfFile) {
      if (c == '@' && script_.InCmsString()) {
        int after = Get();
        if (after != '@') {
          script_.StringEnded(after);
          ended = true;
          break;
        }
      }
      c = Get();
    }
    if (command == 'd') {
      if (first < 1) return Fail(Text(126));
      if (!CopyThrough(first - 1)) return false;
      if (count > static_cast<long long>(lines_.size() - next_)) return Fail(Text(128));
      next_ += static_cast<size_t>(count);
    } else if (command == 'a') {
      if (!CopyThrough(first)) return false;
      if (ended && count > 0) return Fail(Text(156));
      for (long long i = 0; i < count; ++i) {
        Read r = ReadInsertedLine(i + 1 == count);
        if (r == Read::Failed) return false;
        if (r == Read::Ended) ended = true;
      }
    } else {
      return Fail(FormatText(72, command));
    }
    if (ended) break;
  }
  CopyRest();
  return true;
}

}  // namespace

bool ApplyEditScript(ScriptInput& script, std::string_view input, std::string& output,
                     CmsReport& report) {
  output.clear();
  return Applier(script, input, output, report).Run();
}

}  // namespace mirel
