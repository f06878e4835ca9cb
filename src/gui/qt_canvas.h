#pragma once
// The view's canvas on a QPainter, for one paint event of an editor window.
#include <QFont>
#include <QPainter>
#include <QRect>
#include <string>

#include "platform/canvas.h"

namespace mirel {

class QtCanvas : public Canvas {
 public:
  QtCanvas(QPainter& painter, const QFont& font) : painter_(painter), font_(font) {}

  void FillRect(const Rect& r, Colour c) override;
  void DrawText(int x, int y, std::string_view text, Colour fg, Colour bg, unsigned style) override;
  void InvertRect(const Rect& r) override;
  void ScrollRect(const Rect& r, int dy) override;
  void PlaceCaret(int x, int y, int width, int height) override;

  // Where the core last asked for the caret; the widget blinks it there.
  QRect Caret() const { return caret_; }

  static QColor ToQColor(Colour c) { return QColor(RedOf(c), GreenOf(c), BlueOf(c)); }

 private:
  QPainter& painter_;
  QFont font_;
  QRect caret_;
};

// Metrics of a fixed-pitch font as the core uses them.
FontMetrics MeasureFont(const QFont& font);
// The editor font: the named face when it exists and is fixed pitch, else the system's fixed font.
QFont EditorFont(const QString& face, int pointSize, bool bold);
// The editor font as the settings describe it: FontName ("" for "Courier"), FontHeight (its
// size in pixels, negative or not; 0 for the default) and FontStyle (the weight; 700 and above
// is bold).
QFont EditorFontFromSettings(const std::string& name, int height, int weight);

}  // namespace mirel
