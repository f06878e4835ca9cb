/*
 * Searches text line by line for a find-in-files request. Prepare must run first: it sets case
 * folding and the whole-word flag, and builds either a word list or a compiled expression, plus a
 * needle that every matching line contains. Scan works on a block of whole lines, jumps by the
 * needle to candidate lines, and tests each one with LineMatches. SearchFile reads a file in
 * blocks into a reused buffer and passes Scan only complete lines, carrying the unfinished tail on
 * to the next block.
 */
#include "language/find_in_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "editor/search_matcher.h"

namespace mirel {

namespace {

std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), FoldAZ);
  return text;
}

// Runs of blanks and tabs separate the words, and leading or trailing ones give none, so " a  b "
// yields "a" and "b".
std::vector<std::string> BlankSeparated(std::string_view text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(" \t", at)) != std::string_view::npos) {
    std::size_t end = std::min(text.find_first_of(" \t", at), text.size());
    words.emplace_back(text.substr(at, end - at));
    at = end;
  }
  return words;
}

std::string_view WithoutCr(std::string_view line) {
  return !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

bool GrepMatcher::Prepare(Host& host, const FindRequest& request) {
  fold_ = !request.Has(kGrepCaseSensitive);
  whole_ = request.Has(kGrepWholeWords);
  std::string expression = fold_ ? Upper(request.expression) : request.expression;
  words_.clear();
  regex_.reset();
  needle_.clear();
  if (expression.empty()) return false;
  if (request.Has(kGrepSeveralWords)) words_ = BlankSeparated(expression);
  // With fewer than two words, the whole expression as typed is the single word. With two or more,
  // the regex bit is not consulted and needle_ stays empty, so every line is tested.
  if (words_.size() < 2) {
    words_ = {expression};
    if (request.Has(kGrepRegex)) {
      regex_ = CompileExpression(host, expression);
      if (!regex_) return false;
      if (!regex_->requiredLiteral().empty())
        needle_ = regex_->requiredLiteral();
      else if (regex_->firstChar() >= 0 && !regex_->anchored())
        needle_ = std::string(1, static_cast<char>(regex_->firstChar()));
    } else {
      needle_ = expression;
    }
  }
  return true;
}

// A match is a whole word when the characters on both sides of it are not in the identifier table;
// the start and end of the line count as boundaries.
bool GrepMatcher::WordAt(std::string_view line, std::size_t at, std::size_t length) const {
  const WordTable& id = IdentifierCharacters();
  if (at > 0 && id[static_cast<unsigned char>(line[at - 1])]) return false;
  return at + length >= line.size() || !id[static_cast<unsigned char>(line[at + length])];
}

// Every occurrence is tried, so with whole words "foo_x foo" still matches "foo" at 6 after
// failing at 0.
bool GrepMatcher::Contains(std::string_view line, const std::string& word) const {
  for (std::size_t at = line.find(word); at != std::string_view::npos; at = line.find(word, at + 1))
    if (!whole_ || WordAt(line, at, word.size())) return true;
  return false;
}

bool GrepMatcher::LineMatches(std::string_view line) const {
  if (!regex_) {
    return std::any_of(words_.begin(), words_.end(), [&](const std::string& w) { return Contains(line, w); });
  }
  RegexMatch m;
  // A match that fails the whole-word test is retried one past its start; from may reach
  // line.size(), so an empty match at the end is still seen.
  for (std::size_t from = 0; from <= line.size(); from = static_cast<std::size_t>(m.offset) + 1) {
    if (regex_->Search(line, from, &m) != RegexResult::kMatch) return false;
    if (!whole_ || WordAt(line, static_cast<std::size_t>(m.offset), static_cast<std::size_t>(m.length))) return true;
  }
  return false;
}

void GrepMatcher::Scan(std::string_view text, int firstLine, const std::function<void(int, std::string_view)>& hit) {
  std::string_view hay = text;
  // folded_ has the same length as text, so offsets found in hay hold for text, which supplies the
  // reported line as it is written.
  if (fold_) {
    folded_.resize(text.size());
    std::transform(text.begin(), text.end(), folded_.begin(), FoldAZ);
    hay = folded_;
  }
  const std::size_t n = text.size();
  int line = firstLine;
  // The newlines before counted are already in line, so each pass counts only those between
  // counted and the new line start.
  std::size_t counted = 0;  // line holds the number of the line that starts here
  std::size_t at = 0;
  while (at < n) {
    std::size_t start = at;
    if (!needle_.empty()) {
      // Straight to the next line holding what every match needs.
      const void* hit = memmem(hay.data() + at, n - at, needle_.data(), needle_.size());
      // Without a further needle, no later line can match.
      if (!hit) return;
      std::size_t found = static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data());
      // The last newline before the needle marks the start of its line; when there is none, the
      // line starts at at.
      const void* lineEnd = memrchr(hay.data() + at, '\n', found - at);
      start = lineEnd ? static_cast<const char*>(lineEnd) - hay.data() + 1 : at;
    }
    line += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                        text.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
    counted = start;
    const void* nl = std::memchr(hay.data() + start, '\n', n - start);
    std::size_t end = nl ? static_cast<const char*>(nl) - hay.data() : n;
    if (LineMatches(WithoutCr(hay.substr(start, end - start))))
      hit(line, WithoutCr(text.substr(start, end - start)));
    at = end + 1;
  }
}

bool SearchFile(GrepMatcher& matcher, const std::string& path, std::vector<SearchHit>& hits, std::string& buffer) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  constexpr std::size_t kBlock = 1 << 20;
  std::size_t held = 0;  // bytes of a line not finished yet at the buffer's start
  int firstLine = 1;
  bool ok = true;
  auto report = [&](int line, std::string_view text) { hits.push_back({path, line, std::string(text)}); };
  for (;;) {
    // Grown only, never shrunk: a buffer reused from file to file costs nothing to fill.
    if (buffer.size() < held + kBlock) buffer.resize(held + kBlock);
    // A block's worth, or the rest of the file: most files come whole, and the lines of the
    // last piece need no counting.
    std::size_t size = held;
    bool end = false;
    while (!end && size < held + kBlock) {
      ssize_t got = ::read(fd, buffer.data() + size, held + kBlock - size);
      if (got < 0) ok = false;
      if (got <= 0) end = true;
      else size += static_cast<std::size_t>(got);
    }
    std::string_view data(buffer.data(), size);
    // At end of file, or after a read error, whatever remains is scanned once, an unterminated
    // last line included; after an error nothing more is scanned.
    if (end) {
      if (ok && size > 0) matcher.Scan(data, firstLine, report);
      break;
    }
    // Whole lines now; the unfinished one waits for the next block, however long it grows.
    std::size_t last = data.rfind('\n');
    // When the buffer holds no newline at all, everything in it is held, and the next pass grows
    // the buffer by another block.
    if (last == std::string_view::npos) {
      held = size;
      continue;
    }
    std::string_view whole = data.substr(0, last + 1);
    matcher.Scan(whole, firstLine, report);
    firstLine += static_cast<int>(std::count(whole.begin(), whole.end(), '\n'));
    // For example, with size 1,048,576 and the last newline at 1,048,500, the 75 bytes after it
    // move to the front.
    held = size - (last + 1);
    std::memmove(buffer.data(), buffer.data() + last + 1, held);
  }
  ::close(fd);
  return ok;
}

}  // namespace mirel
