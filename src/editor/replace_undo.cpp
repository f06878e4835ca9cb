/*
 * Writes a replace record as 4-byte numbers and length-prefixed texts, and reads one back.
 * ReplaceUndoWriter collects one entry per replacement while a command runs and moves earlier
 * entries when a replacement changes a line's length. Take writes the replacement first, then each
 * entry's line, column and found text, which is the order ReadReplaceUndo expects.
 */
#include "editor/replace_undo.h"

#include <cstdint>
#include <cstring>

namespace mirel {

namespace {

void PutNumber(std::string& out, std::uint32_t n) {
  char bytes[4];
  // Numbers are copied in the machine's own byte order, and GetNumber reads them back the same
  // way.
  std::memcpy(bytes, &n, 4);
  out.append(bytes, 4);
}

void PutText(std::string& out, std::string_view text) {
  PutNumber(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

bool GetNumber(std::string_view& in, std::uint32_t& n) {
  if (in.size() < 4) return false;
  std::memcpy(&n, in.data(), 4);
  in.remove_prefix(4);
  return true;
}

bool GetText(std::string_view& in, std::string& text) {
  std::uint32_t size;
  // A size larger than what is left marks the text as damaged instead of reading past it.
  if (!GetNumber(in, size) || in.size() < size) return false;
  text.assign(in.substr(0, size));
  in.remove_prefix(size);
  return true;
}

}  // namespace

void ReplaceUndoWriter::Add(int line, int column, std::string_view found) {
  // Example: replacing "x" by "abc" gives delta 2, so an entry at column 10 on this line moves to
  // 12; entries at or left of column stay put.
  const int delta = static_cast<int>(replacement_.size()) - static_cast<int>(found.size());
  // Only the line in hand and the first line of the run (met again after wrapping) can hold
  // earlier replacements right of this one.
  std::size_t tail = entries_.size();
  while (tail > 0 && entries_[tail - 1].line == line) --tail;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    // An entry on another line ends the leading block, and the loop jumps straight to the trailing
    // run on this line.
    if (i < tail && entries_[i].line != line) {
      i = tail - 1;
      continue;
    }
    if (entries_[i].column > column) entries_[i].column += delta;
  }
  entries_.push_back({line, column, std::string(found)});
}

std::string ReplaceUndoWriter::Take() const {
  std::string saved;
  PutText(saved, replacement_);
  for (const ReplacedText& e : entries_) {
    PutNumber(saved, static_cast<std::uint32_t>(e.line));
    PutNumber(saved, static_cast<std::uint32_t>(e.column));
    PutText(saved, e.found);
  }
  return saved;
}

bool ReadReplaceUndo(std::string_view in, std::string& replacement, std::vector<ReplacedText>& entries) {
  entries.clear();
  if (!GetText(in, replacement)) return false;
  // Entries go on until the text is used up; an entry cut short makes the whole record count as
  // damaged.
  while (!in.empty()) {
    std::uint32_t line, column;
    ReplacedText entry;
    if (!GetNumber(in, line) || !GetNumber(in, column) || !GetText(in, entry.found)) return false;
    entry.line = static_cast<int>(line);
    entry.column = static_cast<int>(column);
    entries.push_back(std::move(entry));
  }
  return true;
}

}  // namespace mirel
