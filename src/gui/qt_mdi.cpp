#include "gui/qt_mdi.h"

#include <algorithm>
#include <vector>

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace mirel {

QtMdi::QtMdi(QMdiArea* area) : QObject(area), area_(area) {
  connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
    if (w && onActivated) onActivated(IdOf(w));
  });
}

QMdiSubWindow* QtMdi::SubWindow(ChildId child) const {
  auto it = children_.find(child);
  return it == children_.end() ? nullptr : it->second.data();
}

ChildId QtMdi::IdOf(QMdiSubWindow* window) const {
  for (const auto& [id, w] : children_)
    if (w == window) return id;
  return 0;
}

void QtMdi::SetContent(ChildId child, QWidget* widget) {
  if (QMdiSubWindow* w = SubWindow(child)) {
    w->setWidget(widget);
    widget->setFocus();
  }
}

ChildId QtMdi::CreateChild(const std::string& title) {
  auto* sub = new QMdiSubWindow;
  sub->setAttribute(Qt::WA_DeleteOnClose, false);
  sub->setWidget(new QWidget);
  sub->setWindowTitle(QString::fromLocal8Bit(title.c_str()));
  sub->installEventFilter(this);
  area_->addSubWindow(sub);
  const QSize area = AreaSize();
  Place(sub, QSize(area.width() * 2 / 3, area.height() * 2 / 3));
  ChildId id = next_++;
  children_[id] = sub;
  sub->show();
  area_->setActiveSubWindow(sub);
  return id;
}

ChildId QtMdi::AddWindow(QWidget* content, QSize size) {
  content->setAttribute(Qt::WA_DeleteOnClose);
  QMdiSubWindow* sub = area_->addSubWindow(content);
  sub->setAttribute(Qt::WA_DeleteOnClose);
  const ChildId id = next_++;
  children_[id] = sub;
  connect(sub, &QObject::destroyed, this, [this, id] { children_.erase(id); });
  Place(sub, size);
  sub->show();
  area_->setActiveSubWindow(sub);
  return id;
}

bool QtMdi::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Close) {
    auto* sub = qobject_cast<QMdiSubWindow*>(watched);
    ChildId id = IdOf(sub);
    // The core decides; it destroys the child itself when the window may go.
    event->ignore();
    if (id && onCloseRequest) onCloseRequest(id);
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void QtMdi::DestroyChild(ChildId child) {
  QMdiSubWindow* w = SubWindow(child);
  children_.erase(child);
  if (!w) return;
  w->removeEventFilter(this);
  area_->removeSubWindow(w);
  w->deleteLater();
  if (!children_.empty()) area_->activatePreviousSubWindow();
  // What the closed window covered is drawn again at once, not at the next click.
  for (QMdiSubWindow* other : area_->subWindowList()) other->update();
  area_->viewport()->update();
}

QSize QtMdi::AreaSize() const {
  // Before the frame is laid out the area has no real size yet: a child made then (a restored
  // document) gets a size of its own rather than a sliver.
  const QSize area = area_->viewport()->size();
  return area_->isVisible() && area.width() > 100 && area.height() > 100 ? area : QSize(900, 600);
}

int QtMdi::CascadeStep() const {
  return area_->style()->pixelMetric(QStyle::PM_TitleBarHeight) + 4;
}

void QtMdi::Place(QMdiSubWindow* window, QSize size) {
  const QSize area = AreaSize();
  const int step = CascadeStep();
  int shown = 0;
  for (QMdiSubWindow* w : area_->subWindowList())
    if (w != window && w->isVisible() && !w->isMinimized() && !w->isMaximized()) ++shown;
  // The steps start again at the top left before a window would reach past the area.
  const int room = std::max(1, std::min(area.width() - size.width(), area.height() - size.height()) / step);
  const int offset = (shown % (room + 1)) * step;
  window->setGeometry(offset, offset, std::min(size.width(), area.width() - offset),
                      std::min(size.height(), area.height() - offset));
}

void QtMdi::SetTitle(ChildId child, const std::string& title) {
  if (QMdiSubWindow* w = SubWindow(child)) w->setWindowTitle(QString::fromLocal8Bit(title.c_str()));
}

std::string QtMdi::Title(ChildId child) const {
  QMdiSubWindow* w = SubWindow(child);
  return w ? w->windowTitle().toLocal8Bit().toStdString() : std::string();
}

void QtMdi::Activate(ChildId child) {
  QMdiSubWindow* w = SubWindow(child);
  if (!w) return;
  area_->setActiveSubWindow(w);
  // The window brought forward takes the keys, wherever the focus was (the output list, a bar).
  if (QWidget* content = w->widget()) content->setFocus();
}

// The current child stays current while the frame itself is not the active window.
ChildId QtMdi::Active() const { return IdOf(area_->currentSubWindow()); }

void QtMdi::Maximise(ChildId child) {
  if (QMdiSubWindow* w = SubWindow(child)) w->showMaximized();
}
void QtMdi::Minimise(ChildId child) {
  if (QMdiSubWindow* w = SubWindow(child)) w->showMinimized();
}
void QtMdi::Restore(ChildId child) {
  if (QMdiSubWindow* w = SubWindow(child)) w->showNormal();
}

ChildState QtMdi::State(ChildId child) const {
  QMdiSubWindow* w = SubWindow(child);
  if (!w) return ChildState::Normal;
  if (w->isMinimized()) return ChildState::Minimised;
  if (w->isMaximized()) return ChildState::Maximised;
  return ChildState::Normal;
}

Rect QtMdi::ChildRect(ChildId child) const {
  QMdiSubWindow* w = SubWindow(child);
  if (!w) return {};
  QRect r = w->isMaximized() || w->isMinimized() ? w->normalGeometry() : w->geometry();
  return {r.left(), r.top(), r.right() + 1, r.bottom() + 1};
}

void QtMdi::MoveChild(ChildId child, const Rect& rect) {
  if (QMdiSubWindow* w = SubWindow(child)) {
    w->showNormal();
    w->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
  }
}

Rect QtMdi::ClientArea() const { return {0, 0, area_->viewport()->width(), area_->viewport()->height()}; }
void QtMdi::Cascade() {
  // Each window a step below and right of the one before, all of one size that keeps the last
  // inside the area (the area's own cascade leaves windows without a size of their own at their
  // title bars).
  std::vector<QMdiSubWindow*> windows;
  for (QMdiSubWindow* w : area_->subWindowList(QMdiArea::StackingOrder))
    if (w->isVisible() && !w->isMinimized()) windows.push_back(w);
  if (windows.empty()) return;
  const QSize area = AreaSize();
  const int step = CascadeStep();
  const int count = static_cast<int>(windows.size());
  const int fit = std::max(1, std::min(count, area.height() / 2 / step));
  const int width = std::max(area.width() / 2, area.width() - (fit - 1) * step);
  const int height = std::max(area.height() / 2, area.height() - (fit - 1) * step);
  for (int k = 0; k < count; ++k) {
    const int offset = (k % fit) * step;
    windows[static_cast<std::size_t>(k)]->showNormal();
    windows[static_cast<std::size_t>(k)]->setGeometry(offset, offset, width, height);
    windows[static_cast<std::size_t>(k)]->raise();
  }
  area_->setActiveSubWindow(windows.back());
}
void QtMdi::Tile() { area_->tileSubWindows(); }

void QtMdi::ArrangeIcons() {
  // Minimised children line up along the bottom edge.
  int x = 0;
  for (QMdiSubWindow* w : area_->subWindowList()) {
    if (!w->isMinimized()) continue;
    w->move(x, area_->viewport()->height() - w->height());
    x += w->width();
  }
}

std::vector<ChildId> QtMdi::Children() const {
  std::vector<ChildId> out;
  for (const auto& [id, w] : children_) out.push_back(id);
  return out;
}

}  // namespace mirel
