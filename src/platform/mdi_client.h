#pragma once
// The MDI client area: document windows inside the frame. The Qt front end backs it with a
// QMdiArea, the tests with MemoryMdi. Rectangles are in client coordinates.
#include <string>
#include <vector>

#include "platform/geometry.h"

namespace mirel {

enum class ChildState { Normal, Minimised, Maximised };

// 0 means no child.
using ChildId = int;

class MdiClient {
 public:
  virtual ~MdiClient() = default;

  // A new child at the system's next position; it becomes the active one.
  virtual ChildId CreateChild(const std::string& title) = 0;
  // The most recently active of the others becomes active.
  virtual void DestroyChild(ChildId child) = 0;
  virtual void SetTitle(ChildId child, const std::string& title) = 0;
  virtual std::string Title(ChildId child) const = 0;

  virtual void Activate(ChildId child) = 0;
  virtual ChildId Active() const = 0;

  virtual void Maximise(ChildId child) = 0;
  virtual void Minimise(ChildId child) = 0;
  virtual void Restore(ChildId child) = 0;
  virtual ChildState State(ChildId child) const = 0;

  // The child's rectangle when neither minimised nor maximised.
  virtual Rect ChildRect(ChildId child) const = 0;
  // Places the child (restored) and repaints it.
  virtual void MoveChild(ChildId child, const Rect& rect) = 0;
  // {0, 0, width, height} of the client area.
  virtual Rect ClientArea() const = 0;

  virtual void Cascade() = 0;
  virtual void Tile() = 0;
  virtual void ArrangeIcons() = 0;

  // The window list, in the order the children were created.
  virtual std::vector<ChildId> Children() const = 0;
};

}  // namespace mirel
