#pragma once
// Rectangles in pixels or client coordinates, right and bottom exclusive.

namespace mirel {

struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool Empty() const { return Width() <= 0 || Height() <= 0; }
  bool operator==(const Rect&) const = default;
};

}  // namespace mirel
