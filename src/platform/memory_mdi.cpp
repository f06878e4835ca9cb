/*
 * Simulates an MDI client: children sit in a map keyed by growing ids, so map order is creation
 * order, and a z-order vector whose back is the active child. CreateChild and Activate pass the
 * maximised state on to the newly active child, while Maximise first returns any other maximised
 * child to normal. Cascade and Tile recompute rectangles from the client size for non-minimised
 * children, and ArrangeIcons gives minimised children icon slots along the bottom edge. Unknown
 * ids are ignored, and queries on them return defaults.
 */
#include "platform/memory_mdi.h"

#include <algorithm>
#include <cmath>

namespace mirel {

MemoryMdi::Child* MemoryMdi::Find(ChildId child) {
  auto it = children_.find(child);
  return it == children_.end() ? nullptr : &it->second;
}

const MemoryMdi::Child* MemoryMdi::Find(ChildId child) const {
  auto it = children_.find(child);
  return it == children_.end() ? nullptr : &it->second;
}

ChildId MemoryMdi::CreateChild(const std::string& title) {
  // Ids start at 1, so 0 stays free to mean no child.
  ChildId id = next_++;
  // New windows step down and right like a cascade, starting over when they would leave the area.
  int step = (placed_++ % 8) * kCascadeStep;
  // Rect is {left, top, right, bottom}: in an 800×600 area the tenth child (placed_ 9, 9 % 8 = 1)
  // gets {24, 24, 624, 474}.
  Child c{title, ChildState::Normal,
          {step, step, step + client_.Width() * 3 / 4, step + client_.Height() * 3 / 4}, {}};
  // A maximised active window keeps the new one maximised, as a real MDI client does.
  if (Active() && Find(Active())->state == ChildState::Maximised) {
    Find(Active())->state = ChildState::Normal;
    c.state = ChildState::Maximised;
  }
  children_[id] = c;
  zOrder_.push_back(id);
  return id;
}

void MemoryMdi::DestroyChild(ChildId child) {
  // An unknown id leaves the z-order alone; otherwise the new back of zOrder_, the most recently
  // activated of the rest, becomes active.
  if (!children_.erase(child)) return;
  std::erase(zOrder_, child);
}

void MemoryMdi::SetTitle(ChildId child, const std::string& title) {
  if (Child* c = Find(child)) c->title = title;
}

std::string MemoryMdi::Title(ChildId child) const {
  const Child* c = Find(child);
  return c ? c->title : std::string();
}

void MemoryMdi::Activate(ChildId child) {
  Child* c = Find(child);
  if (!c) return;
  ChildId previous = Active();
  // The maximised state passes from the previous active child to the newly activated one.
  if (previous && previous != child && Find(previous)->state == ChildState::Maximised) {
    Find(previous)->state = ChildState::Normal;
    c->state = ChildState::Maximised;
  }
  // Moving the id to the back is what makes it active.
  std::erase(zOrder_, child);
  zOrder_.push_back(child);
}

void MemoryMdi::Maximise(ChildId child) {
  if (!Find(child)) return;
  // Keeps at most one child maximised; since the previous one is then normal, Activate only
  // reorders.
  for (auto& [id, c] : children_)
    if (c.state == ChildState::Maximised) c.state = ChildState::Normal;
  Find(child)->state = ChildState::Maximised;
  Activate(child);
}

void MemoryMdi::Minimise(ChildId child) {
  Child* c = Find(child);
  if (!c) return;
  c->state = ChildState::Minimised;
  // Lays out every icon again, so the new one gets a slot.
  ArrangeIcons();
}

void MemoryMdi::Restore(ChildId child) {
  if (Child* c = Find(child)) c->state = ChildState::Normal;
}

ChildState MemoryMdi::State(ChildId child) const {
  const Child* c = Find(child);
  return c ? c->state : ChildState::Normal;
}

Rect MemoryMdi::ChildRect(ChildId child) const {
  const Child* c = Find(child);
  return c ? c->rect : Rect{};
}

Rect MemoryMdi::IconRect(ChildId child) const {
  const Child* c = Find(child);
  return c ? c->icon : Rect{};
}

void MemoryMdi::MoveChild(ChildId child, const Rect& rect) {
  if (Child* c = Find(child)) c->rect = rect;
}

std::vector<ChildId> MemoryMdi::Children() const {
  std::vector<ChildId> ids;
  for (const auto& [id, c] : children_) ids.push_back(id);
  return ids;
}

std::vector<ChildId> MemoryMdi::Visible() const {
  std::vector<ChildId> ids;
  for (const auto& [id, c] : children_)
    if (c.state != ChildState::Minimised) ids.push_back(id);
  return ids;
}

// Unlike CreateChild there is no wrap: the third visible child lands at 48, 48. Maximised children
// are restored too.
void MemoryMdi::Cascade() {
  int i = 0;
  for (ChildId id : Visible()) {
    Child& c = children_[id];
    c.state = ChildState::Normal;
    int step = i++ * kCascadeStep;
    c.rect = {step, step, step + client_.Width() * 3 / 4, step + client_.Height() * 3 / 4};
  }
}

void MemoryMdi::Tile() {
  auto ids = Visible();
  if (ids.empty()) return;
  // Columns first, rows fill the height; the last column takes what is left over.
  int n = static_cast<int>(ids.size());
  // For n = 5: columns = ceil(√5) = 3 and rows = 2, so columns 0 and 1 hold two children each and
  // column 2 holds one at full height; at 800 wide the columns span 0–266, 266–533 and 533–800.
  int columns = static_cast<int>(std::ceil(std::sqrt(n)));
  int rows = (n + columns - 1) / columns;
  // When any child is minimised, one icon row's height is kept free at the bottom.
  int height = client_.Height() - (std::ranges::any_of(children_, [](const auto& p) {
                                     return p.second.state == ChildState::Minimised;
                                   }) ? kIconHeight : 0);
  for (int i = 0; i < n; ++i) {
    // Column-major: children fill a column top to bottom before moving to the next one.
    int col = i / rows, row = i % rows;
    int inColumn = std::min(rows, n - col * rows);
    Child& c = children_[ids[i]];
    c.state = ChildState::Normal;
    c.rect = {client_.Width() * col / columns, height * row / inColumn,
              client_.Width() * (col + 1) / columns, height * (row + 1) / inColumn};
  }
}

void MemoryMdi::ArrangeIcons() {
  int i = 0;
  // At 800 wide, 5 icons fit per row, and the sixth starts a second row above the first (y 552–576
  // when the height is 600); at least one per row even in a narrower area.
  int perRow = std::max(1, client_.Width() / kIconWidth);
  for (auto& [id, c] : children_) {
    if (c.state != ChildState::Minimised) continue;
    int col = i % perRow, row = i / perRow;
    ++i;
    c.icon = {col * kIconWidth, client_.Height() - (row + 1) * kIconHeight,
              (col + 1) * kIconWidth, client_.Height() - row * kIconHeight};
  }
}

}  // namespace mirel
