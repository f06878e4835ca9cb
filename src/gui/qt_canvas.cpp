/*
 * Draws the core's canvas calls on a QPainter that lives for one paint event, and picks and
 * measures the editor font. Each drawing call converts the core's Rect and Colour to Qt types and
 * paints at once. The caret is only recorded, for the widget to read after painting. The font
 * helpers fall back to the system's fixed font when the named face does not resolve to a
 * fixed-pitch font.
 */
#include "gui/qt_canvas.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>

namespace mirel {

static QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.Width(), r.Height()); }

void QtCanvas::FillRect(const Rect& r, Colour c) { painter_.fillRect(ToQRect(r), ToQColor(c)); }

void QtCanvas::DrawText(int x, int y, std::string_view text, Colour fg, Colour bg, unsigned style) {
  QFont f = font_;
  // Text is bold when the canvas font is bold or the style asks for it, so a bold editor font
  // stays bold in unstyled runs; italic comes only from the style.
  f.setBold(font_.bold() || (style & kBold));
  f.setItalic(style & kItalic);
  painter_.setFont(f);
  QString s = QString::fromLatin1(text.data(), static_cast<int>(text.size()));
  QFontMetrics m(f);
  // The background is filled over the text's advance and the full line height, so the run covers
  // whatever was painted there before.
  painter_.fillRect(QRect(x, y, m.horizontalAdvance(s), m.height()), ToQColor(bg));
  painter_.setPen(ToQColor(fg));
  // QPainter places text by its baseline while y is the top of the row, hence the ascent is added.
  painter_.drawText(x, y + m.ascent(), s);
}

void QtCanvas::InvertRect(const Rect& r) {
  auto mode = painter_.compositionMode();
  // NotDestination inverts each pixel whatever the source colour, so inverting the same rect twice
  // restores it; the previous mode is put back so later fills paint normally.
  painter_.setCompositionMode(QPainter::RasterOp_NotDestination);
  painter_.fillRect(ToQRect(r), Qt::black);
  painter_.setCompositionMode(mode);
}

void QtCanvas::ScrollRect(const Rect&, int) {
  // The widget repaints whole rows itself; a pixel scroll is only an optimisation on screen.
}

void QtCanvas::PlaceCaret(int x, int y, int width, int height) { caret_ = QRect(x, y, width, height); }

FontMetrics MeasureFont(const QFont& font) {
  QFontMetrics m(font);
  FontMetrics out;
  out.charHeight = m.ascent() + m.descent();
  // Negative leading is clamped to 0, so line spacing never shrinks below ascent plus descent.
  out.externalLeading = std::max(0, m.leading());
  out.averageCharWidth = m.horizontalAdvance('x');
  return out;
}

QFont EditorFont(const QString& face, int pointSize, bool bold) {
  QFont font(face, pointSize > 0 ? pointSize : 10);
  font.setStyleHint(QFont::TypeWriter);
  font.setFixedPitch(true);
  // QFontInfo reports the font actually matched, which may not be fixed pitch even though fixed
  // pitch was asked for.
  if (!QFontInfo(font).fixedPitch()) {
    font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    if (pointSize > 0) font.setPointSize(pointSize);
  }
  font.setBold(bold);
  return font;
}

QFont EditorFontFromSettings(const std::string& name, int height, int weight) {
  QFont font = EditorFont(QString::fromLocal8Bit(name.empty() ? "Courier" : name.c_str()), 10, weight >= 700);
  // A negative height is used by its magnitude: -13 gives a 13-pixel font, and 0 keeps the
  // 10-point size.
  if (height != 0) font.setPixelSize(height < 0 ? -height : height);
  return font;
}

}  // namespace mirel
