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
  while (!Empty()) FreeLine(First());
}

int Document::LineNumber(const LineRecord* line) const {
  int n = 0;
  for (const LineRecord* l = head_.next; l != &head_ && l != line; l = l->next) ++n;
  return n;
}

LineRecord* Document::LineAt(int index) {
  LineRecord* l = First();
  while (index-- > 0 && l != &head_) l = l->next;
  return l;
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
  line->next = before;
  line->prev = before->prev;
  before->prev->next = line;
  before->prev = line;
  ++lineCount;
}

void Document::FreeLine(LineRecord* line) {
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
  while (!Empty()) FreeLine(First());
  commentSpans.clear();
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
