/*
 * A fixed toolbar with one checkable action per document window, grouped so that one at a time is
 * checked, then a spacer and a close action. Show rebuilds all the actions, but only when the
 * entries or the active window differ. Triggering a window's action calls onChoose with that
 * window, and the close action calls onClose.
 */
#include "gui/files_bar.h"

#include <QAction>
#include <QActionGroup>
#include <QWidget>

namespace mirel {

FilesBar::FilesBar(QWidget* parent) : QToolBar("Files", parent) {
  setObjectName("FilesToolbar");
  setMovable(false);
  setFloatable(false);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  // Hiding goes through the core (onClose), not through the frame's own toolbar menu.
  toggleViewAction()->setVisible(false);
  group_ = new QActionGroup(this);
}

void FilesBar::Show(const std::vector<Entry>& entries, ChildId active) {
  bool same = entries.size() == entries_.size() && active == active_;
  for (std::size_t i = 0; same && i < entries.size(); ++i)
    same = entries[i].window == entries_[i].window && entries[i].name == entries_[i].name;
  // An unchanged list returns early, so frequent calls cost only the comparison.
  if (same) return;
  entries_ = entries;
  active_ = active;
  const QList<QAction*> old = actions();
  clear();
  // clear only takes the actions off the bar; deleting them here keeps rebuilds from piling them
  // up.
  qDeleteAll(old);
  for (const Entry& entry : entries_) {
    QAction* action = addAction(QString::fromLocal8Bit(entry.name.c_str()));
    action->setCheckable(true);
    action->setChecked(entry.window == active_);
    group_->addAction(action);
    const ChildId window = entry.window;
    connect(action, &QAction::triggered, this, [this, window] {
      if (onChoose) onChoose(window);
    });
  }
  auto* spacer = new QWidget(this);
  spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
  addWidget(spacer);
  QAction* close = addAction(QString::fromUtf8("\u00d7"));
  close->setToolTip("Close the files bar");
  connect(close, &QAction::triggered, this, [this] {
    if (onClose) onClose();
  });
}

std::vector<std::string> FilesBar::Names() const {
  std::vector<std::string> names;
  for (const Entry& entry : entries_) names.push_back(entry.name);
  return names;
}

std::string FilesBar::Pressed() const {
  for (const Entry& entry : entries_)
    if (entry.window == active_) return entry.name;
  // Empty when the active window has no entry.
  return {};
}

}  // namespace mirel
