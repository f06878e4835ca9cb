#include "cms/edit_script.h"

#include <algorithm>
#include <deque>

#include "cms/cms_lexer.h"
#include "cms/cms_report.h"
#include "cms/cms_texts.h"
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

constexpr long long kLargest = 1LL << 40;  // line numbers beyond any text; no overflow

// Runs a script over the lines of a text, or, without an output, over a count of lines only:
// every check is made either way, so a whole archive can be checked without building texts.
class Applier {
 public:
  Applier(ScriptInput& script, const ScriptLines* lines, size_t count, ScriptLines* output,
          std::deque<std::string>* arena)
      : script_(script), lines_(lines), count_(count), out_(output), arena_(arena) {}

  ScriptOutcome Run();

 private:
  enum class Read { Ok, Failed, Ended };

  int Get() { return script_.Get(); }
  ScriptOutcome& Fail(unsigned message) {
    outcome_.message = message;
    return outcome_;
  }
  ScriptOutcome& Damaged(const char* what) {
    outcome_.damage = what;
    return outcome_;
  }
  // An inserted line: its bytes go to the arena, which outlives the result's views.
  void Keep(std::string line) {
    ++made_;
    if (!out_) return;
    arena_->push_back(std::move(line));
    out_->push_back(arena_->back());
  }
  // Reads a number after optional blanks; c is the first byte and becomes the byte after it.
  bool ReadNumber(int& c, long long& value);
  Read ReadInsertedLine(bool last);
  bool CopyThrough(long long line);  // copies input lines up to and including line
  void CopyRest();

  ScriptInput& script_;
  const ScriptLines* lines_;  // nullptr when only counting
  size_t count_;              // lines of the input
  ScriptLines* out_;
  std::deque<std::string>* arena_;
  size_t next_ = 0;  // index of the next input line not yet copied or skipped
  long long made_ = 0;
  ScriptOutcome outcome_;
};

bool Applier::ReadNumber(int& c, long long& value) {
  while (c == ' ' || c == '\t') c = Get();
  if (c < '0' || c > '9') return false;
  value = 0;
  for (; c >= '0' && c <= '9'; c = Get()) value = std::min(value * 10 + (c - '0'), kLargest);
  return true;
}

bool Applier::CopyThrough(long long line) {
  if (line < static_cast<long long>(next_)) return Fail(126), false;
  if (line > static_cast<long long>(count_)) return Fail(128), false;
  if (out_) out_->insert(out_->end(), lines_->begin() + next_, lines_->begin() + line);
  made_ += line - static_cast<long long>(next_);
  next_ = static_cast<size_t>(line);
  return true;
}

Applier::Read Applier::ReadInsertedLine(bool last) {
  std::string line;
  for (;;) {
    int c = Get();
    if (c == ScriptInput::kEndOfFile) {
      if (!script_.InCmsString() && last && !line.empty()) break;
      Fail(156);
      return Read::Failed;
    }
    if (c == '@' && script_.InCmsString()) {
      int after = Get();
      if (after != '@') {
        script_.StringEnded(after);
        // Only the last inserted line may end at the string's end, without a line end.
        if (last && !line.empty()) break;
        if (last) Fail(156);
        else Damaged(cms_texts::kScriptEndsInsideLines);
        return Read::Failed;
      }
    }
    line += static_cast<char>(c);
    if (c == '\n') {
      Keep(std::move(line));
      return Read::Ok;
    }
  }
  Keep(std::move(line));
  return Read::Ended;
}

void Applier::CopyRest() {
  if (out_) out_->insert(out_->end(), lines_->begin() + next_, lines_->end());
  made_ += static_cast<long long>(count_ - next_);
  next_ = count_;
}

ScriptOutcome Applier::Run() {
  // The writer puts one line or more of the text between two changes; only the insertion of a
  // change follows its deletion directly. Where that does not hold a digit was changed.
  bool any = false;
  char previous = 0;
  for (;;) {
    int c = Get();
    while (c == '\n' || c == ' ' || c == '\t') c = Get();
    if (c == ScriptInput::kEndOfFile) {
      if (script_.InCmsString()) return Fail(156);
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
    if (!ReadNumber(c, first)) return Fail(108);
    if (!ReadNumber(c, count)) return Fail(126);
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
    if (command != 'a' && command != 'd') {
      outcome_.letter = command;
      return Fail(72);
    }
    if (script_.InCmsString()) {
      if (count == 0) return Damaged(cms_texts::kEmptyRange);
      const long long touched = command == 'd' ? first - 1 : first;
      const bool sameChange = command == 'a' && previous == 'd';
      // Commands out of order are 126 below.
      if (any && !sameChange && touched == static_cast<long long>(next_))
        return Damaged(cms_texts::kChangesTouch);
    }
    any = true;
    previous = static_cast<char>(command);
    if (command == 'd') {
      if (first < 1) return Fail(126);
      if (!CopyThrough(first - 1)) return outcome_;
      if (count > static_cast<long long>(count_ - next_)) return Fail(128);
      next_ += static_cast<size_t>(count);
    } else {
      if (!CopyThrough(first)) return outcome_;
      if (ended && count > 0) return Fail(156);
      for (long long i = 0; i < count; ++i) {
        Read r = ReadInsertedLine(i + 1 == count);
        if (r == Read::Failed) return outcome_;
        if (r == Read::Ended) ended = true;
      }
      // A last line without a line end is the last line of the text it makes.
      if (ended && script_.InCmsString() && next_ != count_)
        return Damaged(cms_texts::kOpenLineInside);
    }
    if (ended) break;
  }
  CopyRest();
  outcome_.lines = made_;
  return outcome_;
}

void Report(const ScriptOutcome& outcome, CmsReport& report) {
  if (outcome.damage) report.Box(Format(cms_texts::kDamagedScript, outcome.damage));
  else if (outcome.message == 72) report.Box(FormatText(72, outcome.letter));
  else report.Box(Text(outcome.message));
}

}  // namespace

bool ApplyEditScript(ScriptInput& script, const ScriptLines& input, ScriptLines& output,
                     std::deque<std::string>& arena, CmsReport& report) {
  output.clear();
  const ScriptOutcome outcome = Applier(script, &input, input.size(), &output, &arena).Run();
  if (outcome.message == 108) report.Error(Text(108));
  if (!outcome.ok()) Report(outcome, report);
  return outcome.ok();
}

bool ApplyEditScript(ScriptInput& script, std::string_view input, std::string& output,
                     CmsReport& report) {
  ScriptLines result;
  std::deque<std::string> arena;
  const bool applied = ApplyEditScript(script, LinesOf(input), result, arena, report);
  output = JoinLines(result);
  return applied;
}

ScriptOutcome CheckEditScript(ScriptInput& script, long long inputLines) {
  return Applier(script, nullptr, static_cast<size_t>(inputLines), nullptr, nullptr).Run();
}

ScriptLines LinesOf(std::string_view text) {
  ScriptLines lines;
  lines.reserve(static_cast<size_t>(LineCount(text)));
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    end = end == std::string_view::npos ? text.size() : end + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

std::string JoinLines(const ScriptLines& lines) {
  size_t size = 0;
  for (std::string_view line : lines) size += line.size();
  std::string text;
  text.reserve(size);
  for (std::string_view line : lines) text += line;
  return text;
}

long long LineCount(std::string_view text) {
  long long lines = std::count(text.begin(), text.end(), '\n');
  if (!text.empty() && text.back() != '\n') ++lines;
  return lines;
}

}  // namespace mirel
