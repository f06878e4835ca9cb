#include "editor/document.h"

#include <algorithm>
#include <cstring>

namespace mirel {

Document::Document(BlockAllocator& allocator, std::string fileName)
    : name(std::move(fileName)), allocator_(allocator) {
  head_.next = head_.prev = &head_;
  saved.caret = saved.top = {&head_, 0};
}

Document::~Document() {
  // Nothing keeps a place in a text that goes away: the lines are freed without moving every
  // position (and comment span) off each of them, which took hours for a long commented text.
  for (LineRecord* l = head_.next; l != &head_;) {
    LineRecord* next = l->next;
    FreeLineRecord(allocator_, l);
    l = next;
  }
}

void Document::ResetIndex() const {
  for (LineRecord* l : index_) l->flags &= static_cast<std::uint8_t>(~kLineIndexed);
  index_.clear();
  indexEntry_.clear();
}

void Document::CutIndexAfter(const LineRecord* kept) const {
  if (index_.empty()) return;
  // Within the indexed lines every run of kIndexStep lines holds an entry: none found means the
  // change lies past the last entry, which keeps every entry right.
  const LineRecord* l = kept;
  for (int walked = 0; l != &head_ && walked < kIndexStep && !(l->flags & kLineIndexed); ++walked) l = l->prev;
  if (l == &head_ || !(l->flags & kLineIndexed)) {
    if (l == &head_) ResetIndex();
    return;
  }
  auto entry = indexEntry_.find(l);
  if (entry == indexEntry_.end()) return;
  const std::size_t keep = static_cast<std::size_t>(entry->second) + 1;
  for (std::size_t k = keep; k < index_.size(); ++k) {
    index_[k]->flags &= static_cast<std::uint8_t>(~kLineIndexed);
    indexEntry_.erase(index_[k]);
  }
  index_.resize(std::min(keep, index_.size()));
}

void Document::ExtendIndex(int number) const {
  LineRecord* l = index_.empty() ? head_.next : index_.back();
  int n = index_.empty() ? 0 : static_cast<int>(index_.size() - 1) * kIndexStep;
  if (!index_.empty()) {
    if (n + kIndexStep > number) return;
    for (int k = 0; k < kIndexStep && l != &head_; ++k) l = l->next;
    n += kIndexStep;
  }
  while (l != &head_ && n <= number) {
    l->flags |= kLineIndexed;
    indexEntry_[l] = static_cast<int>(index_.size());
    index_.push_back(l);
    for (int k = 0; k < kIndexStep && l != &head_; ++k) l = l->next;
    n += kIndexStep;
  }
}

int Document::LineNumber(const LineRecord* line) const {
  if (line == &head_ || line == nullptr) return lineCount;
  for (int pass = 0; pass < 2; ++pass) {
    int walked = 0;
    const LineRecord* l = line;
    while (l && l != &head_ && !(l->flags & kLineIndexed) && walked <= kIndexStep) {
      l = l->prev;
      ++walked;
    }
    if (l == &head_) return walked - 1;
    if (l && (l->flags & kLineIndexed)) {
      auto entry = indexEntry_.find(l);
      // A line of another document (its own index's mark) is not here.
      return entry == indexEntry_.end() ? lineCount : entry->second * kIndexStep + walked;
    }
    if (!l) return lineCount;
    ExtendIndex(lineCount);
  }
  return lineCount;
}

LineRecord* Document::LineAt(int index) {
  if (index < 0) index = 0;
  if (index >= lineCount) return &head_;
  ExtendIndex(index);
  const std::size_t entry = static_cast<std::size_t>(index / kIndexStep);
  if (entry >= index_.size()) return &head_;
  LineRecord* l = index_[entry];
  for (int k = index % kIndexStep; k > 0 && l != &head_; --k) l = l->next;
  return l;
}

std::size_t Document::FirstCommentSpanReaching(int lineNumber) const {
  std::size_t low = 0, high = commentSpans.size();
  while (low < high) {
    const std::size_t mid = low + (high - low) / 2;
    if (LineNumber(commentSpans[mid].end.line) < lineNumber) low = mid + 1;
    else high = mid;
  }
  return low;
}

std::vector<std::string> Document::Lines() const {
  std::vector<std::string> out;
  for (const LineRecord* l = head_.next; l != &head_; l = l->next) out.emplace_back(l->Text());
  return out;
}

void Document::Register(PositionSet* set) { sets_.push_back(set); }
void Document::Unregister(PositionSet* set) { std::erase(sets_, set); }
void Document::Register(Position* position) { loose_.push_back(position); }
void Document::Unregister(Position* position) { std::erase(loose_, position); }

PositionSet& Document::Editing() {
  for (PositionSet* set : sets_)
    if (set->active) return *set;
  return saved;
}

void Document::ResetPositions(PositionSet& set) {
  set.caret = set.top = {First(), 0};
  set.anchor = {};
  set.desiredColumn = 0;
  set.redraw |= kRedrawAll;
}

void Document::ResetAllPositions() {
  ResetPositions(saved);
  for (PositionSet* set : sets_) ResetPositions(*set);
}

template <class F>
void Document::ForEachPosition(F&& visit) {
  PositionSet* editing = &Editing();
  auto visitSet = [&](PositionSet& set) {
    visit(set.caret, &set == editing);
    visit(set.anchor, false);
    visit(set.top, false);
  };
  visitSet(saved);
  for (PositionSet* set : sets_) visitSet(*set);
  for (Position* p : loose_) visit(*p, false);
  for (CommentSpan& span : commentSpans) {
    visit(span.start, false);
    visit(span.end, false);
  }
}

void Document::Link(LineRecord* line, LineRecord* before) {
  CutIndexAfter(before->prev);
  line->flags &= static_cast<std::uint8_t>(~kLineIndexed);
  line->next = before;
  line->prev = before->prev;
  before->prev->next = line;
  before->prev = line;
  ++lineCount;
}

void Document::FreeLine(LineRecord* line) {
  CutIndexAfter(line->prev);
  LineRecord* next = line->next;
  ForEachPosition([&](Position& p, bool) {
    if (p.line == line) p = {next, 0};
  });
  line->prev->next = next;
  next->prev = line->prev;
  --lineCount;
  FreeLineRecord(allocator_, line);
}

void Document::ReplaceRecord(LineRecord* old, LineRecord* replacement) {
  replacement->flags &= static_cast<std::uint8_t>(~kLineIndexed);
  if (old->flags & kLineIndexed) {
    const int entry = indexEntry_.at(old);
    indexEntry_.erase(old);
    indexEntry_[replacement] = entry;
    index_[static_cast<std::size_t>(entry)] = replacement;
    replacement->flags |= kLineIndexed;
  }
  replacement->next = old->next;
  replacement->prev = old->prev;
  old->prev->next = replacement;
  old->next->prev = replacement;
  ForEachPosition([&](Position& p, bool) {
    if (p.line == old) p.line = replacement;
  });
  FreeLineRecord(allocator_, old);
}

LineRecord* Document::Splice(LineRecord* line, int column, int removeCount, std::string_view text) {
  const int insert = static_cast<int>(text.size());
  const int length = line->length - removeCount + insert;
  if (length > kMaxLineLength) return nullptr;
  const int tail = line->length - column - removeCount;
  if (length > line->capacity) {
    LineRecord* bigger = NewLineRecord(allocator_, line->Text().substr(0, column), length);
    if (!bigger) return nullptr;
    bigger->flags = line->flags;
    std::memcpy(bigger->Chars() + column + insert, line->Chars() + column + removeCount,
                static_cast<std::size_t>(tail));
    ReplaceRecord(line, bigger);
    line = bigger;
  } else {
    std::memmove(line->Chars() + column + insert, line->Chars() + column + removeCount,
                 static_cast<std::size_t>(tail));
  }
  if (insert > 0) std::memcpy(line->Chars() + column, text.data(), text.size());
  line->length = static_cast<std::int16_t>(length);
  line->Chars()[length] = 0;
  return line;
}

void Document::Clear() {
  ResetIndex();
  // Without spans, freeing a line moves only the few positions of the views.
  commentSpans.clear();
  while (!Empty()) FreeLine(First());
  saved.caret = saved.top = {&head_, 0};
  saved.anchor = {};
  DropFlags(kDocModified);
}

void Document::FixInserted(LineRecord* line, int column, int count) {
  ForEachPosition([&](Position& p, bool editingCaret) {
    if (p.line == line && (p.column > column || (editingCaret && p.column == column)))
      p.column += count;
  });
}

void Document::FixDeleted(LineRecord* line, int column, int count) {
  ForEachPosition([&](Position& p, bool) {
    if (p.line == line && p.column > column) p.column = std::max(column, p.column - count);
  });
}

void Document::FixSplit(LineRecord* line, LineRecord* before, int column) {
  ForEachPosition([&](Position& p, bool) {
    if (p.line != line) return;
    if (p.column < column)
      p.line = before;
    else
      p.column -= column;
  });
}

void Document::FixJoined(LineRecord* line, LineRecord* next, int offset) {
  ForEachPosition([&](Position& p, bool) {
    if (p.line == next) p = {line, p.column + offset};
  });
}

void Document::ClampColumns() {
  ForEachPosition([&](Position& p, bool) {
    if (p.line && p.column > p.line->length) p.column = p.line->length;
  });
}

void Document::MarkModified(std::uint16_t redraw) {
  flags |= kDocModified;
  DropFlags(kDocFunctionsValid | kDocColouringValid | kDocAutosaved);
  RequestRedraw(redraw);
}

void Document::RequestRedraw(std::uint16_t redraw) {
  saved.redraw |= redraw;
  for (PositionSet* set : sets_) set->redraw |= redraw;
}

}  // namespace mirel
