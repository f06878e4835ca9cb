#pragma once
// The MDI client on a QMdiArea. Each child is a sub-window holding whatever widget the front end
// puts in it (an editor window, a binary editor, ...).
#include <QObject>
#include <QPointer>
#include <QSize>
#include <functional>
#include <map>

#include "platform/mdi_client.h"

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace mirel {

class QtMdi : public QObject, public MdiClient {
  Q_OBJECT
 public:
  explicit QtMdi(QMdiArea* area);

  // The child's window, to put its content in.
  QMdiSubWindow* SubWindow(ChildId child) const;
  void SetContent(ChildId child, QWidget* widget);
  // A child that is no document (a diff browser, a chart...): listed, activated, tiled and
  // cascaded with the others, titled by its content, and closed by the user without asking the
  // core; it leaves the list when it goes. Made active.
  ChildId AddWindow(QWidget* content, QSize size);
  // The active child changed (by the user or by Activate).
  std::function<void(ChildId)> onActivated;
  // The user asked to close a child; true lets it close.
  std::function<bool(ChildId)> onCloseRequest;

  ChildId CreateChild(const std::string& title) override;
  void DestroyChild(ChildId child) override;
  void SetTitle(ChildId child, const std::string& title) override;
  std::string Title(ChildId child) const override;
  void Activate(ChildId child) override;
  ChildId Active() const override;
  void Maximise(ChildId child) override;
  void Minimise(ChildId child) override;
  void Restore(ChildId child) override;
  ChildState State(ChildId child) const override;
  Rect ChildRect(ChildId child) const override;
  void MoveChild(ChildId child, const Rect& rect) override;
  Rect ClientArea() const override;
  void Cascade() override;
  void Tile() override;
  void ArrangeIcons() override;
  std::vector<ChildId> Children() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ChildId IdOf(QMdiSubWindow* window) const;
  // A new window: the next step of the cascade, its size cut to what the area shows.
  void Place(QMdiSubWindow* window, QSize size);
  // The offset of one cascade step (a title bar) and the area the windows share.
  int CascadeStep() const;
  QSize AreaSize() const;
  QMdiArea* area_;
  std::map<ChildId, QPointer<QMdiSubWindow>> children_;
  ChildId next_ = 1;
};

}  // namespace mirel
