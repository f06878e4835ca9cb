#pragma once
// An MDI client kept in memory, with the geometry rules of a real one, for tests.
#include <map>

#include "platform/mdi_client.h"

namespace mirel {

class MemoryMdi : public MdiClient {
 public:
  explicit MemoryMdi(int width = 800, int height = 600) : client_{0, 0, width, height} {}

  ChildId CreateChild(const std::string& title) override;
  void DestroyChild(ChildId child) override;
  void SetTitle(ChildId child, const std::string& title) override;
  std::string Title(ChildId child) const override;
  void Activate(ChildId child) override;
  ChildId Active() const override { return zOrder_.empty() ? 0 : zOrder_.back(); }
  void Maximise(ChildId child) override;
  void Minimise(ChildId child) override;
  void Restore(ChildId child) override;
  ChildState State(ChildId child) const override;
  Rect ChildRect(ChildId child) const override;
  void MoveChild(ChildId child, const Rect& rect) override;
  Rect ClientArea() const override { return client_; }
  void Cascade() override;
  void Tile() override;
  void ArrangeIcons() override;
  std::vector<ChildId> Children() const override;

  void Resize(int width, int height) { client_ = {0, 0, width, height}; }
  // Where a minimised child's icon stands.
  Rect IconRect(ChildId child) const;

  static constexpr int kCascadeStep = 24, kIconWidth = 160, kIconHeight = 24;

 private:
  struct Child {
    std::string title;
    ChildState state = ChildState::Normal;
    Rect rect;
    Rect icon;
  };
  Child* Find(ChildId child);
  const Child* Find(ChildId child) const;
  // Children that are not minimised, in window-list order.
  std::vector<ChildId> Visible() const;

  Rect client_;
  std::map<ChildId, Child> children_;   // ids grow, so map order is creation order
  std::vector<ChildId> zOrder_;         // back = active
  ChildId next_ = 1;
  int placed_ = 0;                      // children placed by CreateChild, for the cascade position
};

}  // namespace mirel
