#pragma once
// The editor window (clMDIDocument): paints its view's canvas calls and hands keys, characters,
// the mouse and the wheel to the core. Keys go to the key table first (through keyCommand).
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "editor/editor.h"

class QScrollBar;
class QTimer;

namespace mirel {

class EditorWindow : public QWidget {
  Q_OBJECT
 public:
  EditorWindow(Editor& editor, ChildId window, QWidget* parent = nullptr);

  // A key with its modifier bits: true when a binding ran its command.
  std::function<bool(int key, int modifiers)> keyCommand;
  // A command chosen from the context menu.
  std::function<void(int command, long argument)> command;
  // Called after every action, so the frame can follow (titles, menus).
  std::function<void()> changed;

  View* GetView() const { return editor_.ViewOf(window_); }
  // The caret's lower left corner on the screen: where pop-ups of the view open.
  QPoint CaretOnScreen() const;
  // A pop-up menu of texts at the caret: the index chosen, -1 when it closed without one.
  int ChooseAtCaret(const std::vector<std::string>& texts);
  // The core's context menu for the caret, shown at the caret.
  void ShowContextMenu();
  // Invalidates what the core noted as changed in the view (its changed rows, a one-row move of
  // the contents) and where the caret was and is now.
  void ShowChanges();
  // Qt's key to the virtual-key code the key table is written in (0 when none).
  static int VirtualKey(int qtKey);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  bool focusNextPrevChild(bool) override { return false; }  // Tab is typed, not a focus move

 private:
  void After();
  // Where the caret was last drawn, and where it stands now.
  void InvalidateCaret();
  // The scroll bar as the core computes it for the view.
  void ShowBar();
  Editor& editor_;
  ChildId window_;
  QScrollBar* bar_;
  QTimer* blink_;
  bool caretOn_ = true;
  QRect caretRect_;  // where the last paint put the caret
  bool updatingBar_ = false;
};

}  // namespace mirel
