/*
 * Rebuilds a text from an input and an edit script. Run reads one command per line: "a" with a
 * line number and a count of following script lines to insert, or "d" with a first line and a
 * count of input lines to drop. It copies the untouched input lines in between to the output.
 * Commands must come in ascending line order, because the input is read only forward and
 * linesRead_ counts the lines consumed. Reading stops at the script's end or at an "@" where a
 * command would start, and the rest of the input is then copied.
 */
#include "diff/apply_edit_script.h"

#include "diff/edit_script.h"

namespace mirel {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Counts lines up to this; larger numbers are taken as a broken range.
constexpr long long kMaxLine = 1LL << 40;

class Applier {
 public:
  Applier(std::string_view script, std::string_view input, std::string& output)
      : script_(script), input_(input), out_(output) {}

  ApplyOutcome Run() {
    ApplyOutcome outcome;
    for (;;) {
      // Blank lines and leading blanks between commands are skipped.
      while (s_ < script_.size() &&
             (script_[s_] == '\n' || script_[s_] == '\r' || IsBlank(script_[s_])))
        ++s_;
      if (s_ == script_.size()) break;
      // The "@" ends the script early, and scriptEnd is left just past it so that a caller can
      // read whatever follows.
      if (script_[s_] == '@') {
        ++s_;
        break;
      }
      char letter = script_[s_++];
      if (letter != 'a' && letter != 'd') {
        // Failure 72 also reports the offending letter; the other failures give only their id.
        outcome.message = 72;
        outcome.letter = letter;
        return outcome;
      }
      long long first = 0, count = 0;
      SkipBlanks();
      if (!ReadNumber(first)) return Fail(outcome, 108);
      SkipBlanks();
      if (!ReadNumber(count)) return Fail(outcome, 126);
      // This must run before Insert, which takes the inserted lines from the next script line on.
      bool noLineEnd = RestOfLineIsMark();
      unsigned failure = letter == 'a' ? Insert(first, count, noLineEnd) : Delete(first, count);
      if (failure) return Fail(outcome, failure);
    }
    // Reached only without failure: input lines after the last command are kept.
    out_.append(input_.substr(in_));
    outcome.scriptEnd = s_;
    return outcome;
  }

 private:
  ApplyOutcome& Fail(ApplyOutcome& outcome, unsigned message) {
    outcome.message = message;
    outcome.scriptEnd = s_;
    return outcome;
  }

  void SkipBlanks() {
    while (s_ < script_.size() && IsBlank(script_[s_])) ++s_;
  }

  bool ReadNumber(long long& value) {
    size_t start = s_;
    value = 0;
    while (s_ < script_.size() && script_[s_] >= '0' && script_[s_] <= '9') {
      // Digits beyond kMaxLine are still consumed but no longer added, so the value cannot
      // overflow and the range checks reject it.
      if (value < kMaxLine) value = value * 10 + (script_[s_] - '0');
      ++s_;
    }
    return s_ > start;
  }

  // Skips the rest of the command line; true when it holds the no-line-end mark.
  bool RestOfLineIsMark() {
    size_t end = script_.find('\n', s_);
    if (end == std::string_view::npos) end = script_.size();
    std::string_view rest = script_.substr(s_, end - s_);
    // s_ moves past the newline, onto the first inserted line.
    s_ = end < script_.size() ? end + 1 : end;
    while (!rest.empty() && (IsBlank(rest.front()))) rest.remove_prefix(1);
    while (!rest.empty() && (IsBlank(rest.back()) || rest.back() == '\r')) rest.remove_suffix(1);
    return rest == kNoLineEndMark;
  }

  // Copies input lines until `line` lines have been read; false when the input ends first.
  bool CopyThrough(long long line) {
    while (linesRead_ < line) {
      if (in_ == input_.size()) return false;
      size_t end = input_.find('\n', in_);
      end = end == std::string_view::npos ? input_.size() : end + 1;
      out_.append(input_.substr(in_, end - in_));
      in_ = end;
      ++linesRead_;
    }
    return true;
  }

  unsigned Insert(long long after, long long count, bool noLineEnd) {
    // after may not lie behind lines already consumed: "a2 1" following "d3 2" (linesRead_ 4)
    // fails with 126.
    if (after < linesRead_ || after > kMaxLine) return 126;
    // If the input has fewer lines than after, the result is 128.
    if (!CopyThrough(after)) return 128;
    // Lines inserted after a last line that had no line end need one between them.
    if (count > 0 && !out_.empty() && out_.back() != '\n') out_ += '\n';
    for (long long k = 0; k < count; ++k) {
      // Running out of script before count lines have been read fails with 128.
      if (s_ == script_.size()) return 128;
      size_t end = script_.find('\n', s_);
      bool last = k + 1 == count;
      if (end == std::string_view::npos) {
        out_.append(script_.substr(s_));
        s_ = script_.size();
        if (!last) return 128;
        continue;
      }
      // With the mark, the last inserted line is written without its newline, so the output ends
      // unterminated.
      out_.append(script_.substr(s_, end - s_ + (last && noLineEnd ? 0 : 1)));
      s_ = end + 1;
    }
    return 0;
  }

  unsigned Delete(long long first, long long count) {
    if (first < 1 || first - 1 < linesRead_ || first > kMaxLine || count > kMaxLine) return 126;
    if (!CopyThrough(first - 1)) return 128;
    for (long long k = 0; k < count; ++k) {
      if (in_ == input_.size()) return 128;
      size_t end = input_.find('\n', in_);
      in_ = end == std::string_view::npos ? input_.size() : end + 1;
      ++linesRead_;
    }
    return 0;
  }

  std::string_view script_;
  std::string_view input_;
  std::string& out_;
  size_t s_ = 0;             // reading position in the script
  size_t in_ = 0;            // reading position in the input
  long long linesRead_ = 0;  // input lines copied or deleted so far
};

}  // namespace

ApplyOutcome ApplyEditScript(std::string_view script, std::string_view input, std::string& output) {
  // Cleared first, so that after a failure output holds only what this call produced.
  output.clear();
  return Applier(script, input, output).Run();
}

}  // namespace mirel
