#pragma once
// The seam through which the editor view paints: the core computes rows, colours and runs; the
// front end turns these calls into pixels. Colours are 0x00BBGGRR as everywhere in the IDE.
#include <cstdint>
#include <string_view>

#include "platform/geometry.h"

namespace mirel {

using Colour = std::uint32_t;

constexpr Colour Rgb(unsigned r, unsigned g, unsigned b) { return r | (g << 8) | (b << 16); }
constexpr unsigned RedOf(Colour c) { return c & 0xFF; }
constexpr unsigned GreenOf(Colour c) { return (c >> 8) & 0xFF; }
constexpr unsigned BlueOf(Colour c) { return (c >> 16) & 0xFF; }

// Metrics of the editor font as the core measures with them.
struct FontMetrics {
  int charHeight = 15;        // ascent + descent
  int externalLeading = 0;
  int averageCharWidth = 8;   // the font is fixed pitch: every character this wide
};

enum TextStyle : unsigned { kPlain = 0, kBold = 1, kItalic = 2 };

class Canvas {
 public:
  virtual ~Canvas() = default;
  virtual void FillRect(const Rect& r, Colour c) = 0;
  // A run of text with its top-left corner at (x, y), on the given background.
  virtual void DrawText(int x, int y, std::string_view text, Colour fg, Colour bg,
                        unsigned style = kPlain) = 0;
  virtual void InvertRect(const Rect& r) = 0;
  // Moves the pixels of r by dy rows of pixels (a one-line scroll redraws only the new row).
  virtual void ScrollRect(const Rect& r, int dy) = 0;
  // The caret at (x, y) of the given size; width 0 hides it.
  virtual void PlaceCaret(int x, int y, int width, int height) = 0;
};

}  // namespace mirel
