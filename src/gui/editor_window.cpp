/*
 * Connects a Qt widget to the editor core for one child window. Its View is looked up afresh on
 * every event, since the window may no longer have one. Input events become core calls, with keys
 * going through VirtualKey and the keyCommand binding first. After then refreshes the editor,
 * invalidates the old and new caret, syncs the scroll bar and calls changed. Painting draws only
 * the invalid rows through PaintView on a QtCanvas, then inverts the caret rectangle while it
 * blinks on and the widget has focus. The scroll bar mirrors the core's state and feeds clicks and
 * drags back as scroll commands.
 */
#include "gui/editor_window.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QTimer>

#include "editor/view_input.h"
#include "editor/view_motion.h"
#include "editor/view_paint.h"
#include "gui/qt_canvas.h"

namespace mirel {

namespace {
// Folds Qt's modifier flags into the core's kMod bits: Control with Shift gives kModCtrl |
// kModShift.
int Modifiers(Qt::KeyboardModifiers m) {
  return ((m & Qt::ControlModifier) ? kModCtrl : 0) | ((m & Qt::AltModifier) ? kModAlt : 0) |
         ((m & Qt::ShiftModifier) ? kModShift : 0);
}
}  // namespace

EditorWindow::EditorWindow(Editor& editor, ChildId window, QWidget* parent)
    : QWidget(parent), editor_(editor), window_(window) {
  setObjectName("clMDIDocument");
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setCursor(Qt::IBeamCursor);
  bar_ = new QScrollBar(Qt::Vertical, this);
  // The arrows scroll by a line (in SubScroll steps); the slider's value is put back so that
  // only the core moves the view.
  connect(bar_, &QScrollBar::actionTriggered, this, [this](int action) {
    View* v = GetView();
    if (!v || (action != QAbstractSlider::SliderSingleStepAdd && action != QAbstractSlider::SliderSingleStepSub))
      return;
    ScrollBarCommand(editor_, *v, action == QAbstractSlider::SliderSingleStepAdd ? ScrollAction::LineDown
                                                                                : ScrollAction::LineUp);
    // The slider has already moved a step on its own; putting it back leaves the position to
    // ShowBar, which After calls with the core's new value.
    bar_->setSliderPosition(bar_->value());
    After();
  });
  connect(bar_, &QScrollBar::valueChanged, this, [this](int value) {
    View* v = GetView();
    // updatingBar_ is set while ShowBar writes the bar, so the values it sets are not sent back as
    // thumb drags.
    if (!v || updatingBar_) return;
    ScrollBarCommand(editor_, *v, ScrollAction::Thumb, value);
    After();
  });
  // The flash time covers one on and one off phase, so the caret toggles every half of it: a flash
  // time of 1000 ms gives a toggle every 500 ms.
  blink_ = new QTimer(this);
  connect(blink_, &QTimer::timeout, this, [this] {
    caretOn_ = !caretOn_;
    update(caretRect_);
  });
  // A flash time of 0 is the desktop's wish for a caret that does not blink.
  if (QApplication::cursorFlashTime() > 0) blink_->start(QApplication::cursorFlashTime() / 2);
}

int EditorWindow::VirtualKey(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  // Letters and digits map to their upper-case character codes, and function keys count up from
  // 112: Key_F3 gives 112 + 2 = 114.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 112 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab: case Qt::Key_Backtab: return 9;
    case Qt::Key_Return: case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Space: return 32;
    case Qt::Key_PageUp: return 33;
    case Qt::Key_PageDown: return 34;
    case Qt::Key_End: return 35;
    case Qt::Key_Home: return 36;
    case Qt::Key_Left: return 37;
    case Qt::Key_Up: return 38;
    case Qt::Key_Right: return 39;
    case Qt::Key_Down: return 40;
    case Qt::Key_Insert: return 45;
    case Qt::Key_Delete: return 46;
    default: return 0;
  }
}

// Shared tail of the input handlers. The caret is forced on so it does not vanish mid-blink. Then
// the core refreshes, the caret and the bar follow the view, and the frame is told.
void EditorWindow::After() {
  caretOn_ = true;
  editor_.Refresh();
  InvalidateCaret();
  ShowBar();
  if (changed) changed();
}

void EditorWindow::InvalidateCaret() {
  update(caretRect_);
  if (View* v = GetView()) {
    const Rect caret = CaretRect(editor_, *v);
    update(QRect(caret.left, caret.top, caret.Width(), caret.Height()));
  }
}

void EditorWindow::ShowChanges() {
  View* v = GetView();
  if (!v) return;
  // The noted changes are taken and cleared, so each is invalidated only once.
  const ChangedRows rows = v->changed;
  v->changed = {};
  if (rows.Whole()) {
    update();
    return;
  }
  const int rowHeight = v->metrics.lineHeight;
  if (rows.shift != 0) {
    // The text moves by a row, and the caret drawn on it with it: that image is wiped where it
    // went.
    scroll(0, -rows.shift * rowHeight, QRect(0, 0, v->clientWidth, v->clientHeight));
    // The caret drawn last time moved with the scrolled pixels, so its shifted rectangle is
    // repainted. With shift 1 and 16-pixel rows, the contents and the old caret image move up 16
    // pixels.
    update(caretRect_.translated(0, -rows.shift * rowHeight));
  }
  if (rows.last >= rows.first) {
    // Changed rows past the view's last row are cut off, so the invalidated strip stays inside the
    // window.
    const int last = std::min(rows.last, v->LastRow());
    update(QRect(0, rows.first * rowHeight, width(), (last - rows.first + 1) * rowHeight));
  }
  InvalidateCaret();
  ShowBar();
}

void EditorWindow::paintEvent(QPaintEvent* event) {
  View* v = GetView();
  QPainter painter(this);
  if (!v) {
    painter.fillRect(rect(), Qt::white);
    return;
  }
  ScrollBarState state = VerticalBar(*v);
  QtCanvas canvas(painter, font());
  // The strip the hidden scroll bar leaves is the view's background too.
  if (!state.visible) {
    const Colour back = editor_.colours.background;
    painter.fillRect(QRect(v->clientWidth, 0, width() - v->clientWidth, height()),
                     QColor(RedOf(back), GreenOf(back), BlueOf(back)));
  }
  // Only the rows under the invalid part of the text are drawn (the scroll bar's strip asks for
  // none of them).
  const QRect text = (event->region() & QRect(0, 0, v->clientWidth, height())).boundingRect();
  if (text.isEmpty()) return;
  const int rowHeight = v->metrics.lineHeight;
  // Region rows come from integer division: a strip from y 30 to 50 with 16-pixel rows paints rows
  // 1 to 3.
  PaintView(editor_, *v, canvas, text.top() / rowHeight, text.bottom() / rowHeight);
  caretRect_ = canvas.Caret().width() > 0 ? canvas.Caret() : QRect();
  if (caretOn_ && hasFocus() && !caretRect_.isEmpty()) {
    // NotDestination inverts the pixels under the caret, so it shows on any background colour.
    painter.setCompositionMode(QPainter::RasterOp_NotDestination);
    painter.fillRect(caretRect_, Qt::black);
  }
}

void EditorWindow::ShowBar() {
  View* v = GetView();
  if (!v) return;
  const ScrollBarState state = VerticalBar(*v);
  updatingBar_ = true;
  bar_->setVisible(state.visible);
  bar_->setRange(0, state.maximum);
  // The page step is the visible rows in bar units, at least 1: 40 rows at scale 2 give 20.
  bar_->setPageStep(std::max(1, v->metrics.rows / state.scale));
  bar_->setValue(state.position);
  updatingBar_ = false;
}

void EditorWindow::keyPressEvent(QKeyEvent* event) {
  View* v = GetView();
  if (!v) return;
  editor_.MakeCurrent(*v);
  const int mods = Modifiers(event->modifiers());
  const int key = VirtualKey(event->key());
  // These keys go to the key table first: any key with a modifier, the function keys, Escape,
  // Backspace, Delete, Insert and the navigation codes 33 to 40. Unmodified letters, digits,
  // Space, Tab and Return go straight to the view as typing.
  if (key && (mods || key >= 112 || key == 27 || key == 8 || key == 46 || key == 45 || (key >= 33 && key <= 40)) &&
      keyCommand && keyCommand(key, mods)) {
    After();
    return;
  }
  View* still = GetView();  // the command may have closed the window
  if (!still) return;
  bool handled = key && ViewKeyDown(editor_, *still, key, mods);
  QString text = event->text();
  // Control with a letter reaches the view as the lower-case letter with its modifiers: Ctrl+S
  // sends 's' with kModCtrl.
  if ((mods & kModCtrl) && key >= 'A' && key <= 'Z') {
    ViewChar(editor_, *still, key - 'A' + 'a', mods);
  } else if (!(mods & (kModCtrl | kModAlt)) && !text.isEmpty()) {
    QByteArray bytes = text.toLatin1();
    for (char c : bytes) {
      int ch = static_cast<unsigned char>(c);
      // Character 127 is dropped. Of the other control characters, only Backspace, Tab, Return and
      // Escape reach the view.
      if (ch == 127) continue;
      if (ch >= 32 || ch == 8 || ch == 9 || ch == 13 || ch == 27) ViewChar(editor_, *still, ch, mods);
    }
  } else if (!handled) {
    // Nothing took the key, so Qt's default handling gets it and After is skipped.
    QWidget::keyPressEvent(event);
    return;
  }
  After();
}

void EditorWindow::mousePressEvent(QMouseEvent* event) {
  View* v = GetView();
  if (!v) return;
  editor_.MakeCurrent(*v);
  QPoint p = event->position().toPoint();
  if (event->button() == Qt::LeftButton) ViewLeftDown(editor_, *v, p.x(), p.y(), Modifiers(event->modifiers()));
  if (event->button() == Qt::RightButton) ViewRightDown(editor_, *v, p.x(), p.y());
  After();
}

QPoint EditorWindow::CaretOnScreen() const {
  View* v = GetView();
  if (!v) return mapToGlobal(QPoint(0, 0));
  Rect caret = CaretRect(editor_, *v);
  return mapToGlobal(QPoint(caret.left, caret.bottom));
}

int EditorWindow::ChooseAtCaret(const std::vector<std::string>& texts) {
  QMenu menu(this);
  for (std::size_t i = 0; i < texts.size(); ++i)
    menu.addAction(QString::fromLocal8Bit(texts[i].c_str()))->setData(static_cast<int>(i));
  QAction* chosen = menu.exec(CaretOnScreen());
  return chosen ? chosen->data().toInt() : -1;
}

void EditorWindow::ShowContextMenu() {
  View* v = GetView();
  if (!v) return;
  std::vector<ContextItem> items = ViewContextMenu(editor_, *v);
  std::vector<std::string> texts;
  for (const ContextItem& item : items) texts.push_back(item.text);
  const int chosen = ChooseAtCaret(texts);
  if (chosen >= 0 && command) command(items[chosen].command, items[chosen].argument);
}

void EditorWindow::contextMenuEvent(QContextMenuEvent* event) {
  // The right button opens the menu on its release; this is the keyboard's menu key.
  if (event->reason() == QContextMenuEvent::Mouse) return;
  ShowContextMenu();
}

void EditorWindow::mouseMoveEvent(QMouseEvent* event) {
  if (View* v = GetView(); v && v->dragging) {
    QPoint p = event->position().toPoint();
    ViewMouseMove(editor_, *v, p.x(), p.y());
    After();
  }
}

void EditorWindow::mouseReleaseEvent(QMouseEvent* event) {
  if (View* v = GetView(); v && event->button() == Qt::LeftButton) {
    ViewLeftUp(editor_, *v);
    After();
  }
  // The right button's menu opens on release, after the press was already handed to ViewRightDown.
  if (event->button() == Qt::RightButton) ShowContextMenu();
}

void EditorWindow::mouseDoubleClickEvent(QMouseEvent* event) {
  if (View* v = GetView()) {
    QPoint p = event->position().toPoint();
    ViewDoubleClick(editor_, *v, p.x(), p.y());
    After();
  }
}

void EditorWindow::wheelEvent(QWheelEvent* event) {
  if (View* v = GetView()) {
    // Each wheel event scrolls three rows, upward (-3) when the wheel turns away from the user.
    // Unlike After, this neither resets the blink nor calls changed.
    ViewWheel(editor_, *v, event->angleDelta().y() > 0 ? -3 : 3);
    editor_.Refresh();
    InvalidateCaret();
    ShowBar();
  }
}

void EditorWindow::resizeEvent(QResizeEvent*) {
  int barWidth = bar_->sizeHint().width();
  bar_->setGeometry(width() - barWidth, 0, barWidth, height());
  // The view's client area leaves out the scroll bar's strip at the right edge.
  if (View* v = GetView()) editor_.SetClientSize(*v, width() - barWidth, height());
  ShowBar();
}

void EditorWindow::focusInEvent(QFocusEvent* event) {
  QWidget::focusInEvent(event);
  if (View* v = GetView()) {
    // Gaining focus makes this window's view the core's current one before the usual refresh.
    editor_.MakeCurrent(*v);
    After();
  }
}

void EditorWindow::focusOutEvent(QFocusEvent* event) {
  QWidget::focusOutEvent(event);
  update(caretRect_);  // the caret is drawn only in the window with the focus
}

}  // namespace mirel
