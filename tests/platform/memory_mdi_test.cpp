/*
 * Checks MemoryMdi, an in-memory set of child windows. Creating a child activates it, and
 * destroying the active child activates the most recently active of the rest. A maximised state
 * moves with activation, and Cascade and Tile lay children out within the size given to the
 * constructor, keeping a bottom row for icons while any child is minimised.
 */
#include "platform/memory_mdi.h"

#include <gtest/gtest.h>

namespace mirel {
namespace {

TEST(MemoryMdi, ActivationFollowsCreationAndClosing) {
  MemoryMdi mdi;
  // Each new child becomes active, so c is active after the three creations.
  ChildId a = mdi.CreateChild("a.c"), b = mdi.CreateChild("b.c"), c = mdi.CreateChild("c.c");
  EXPECT_EQ(mdi.Active(), c);
  mdi.Activate(a);
  mdi.DestroyChild(a);
  EXPECT_EQ(mdi.Active(), c);  // the most recently active of the others
  EXPECT_EQ(mdi.Children(), (std::vector<ChildId>{b, c}));
  mdi.DestroyChild(b);
  mdi.DestroyChild(c);
  // With no children left, Active returns 0.
  EXPECT_EQ(mdi.Active(), 0);
}

TEST(MemoryMdi, MaximisedStateMovesWithActivationAndOnlyOneIsMaximised) {
  MemoryMdi mdi;
  ChildId a = mdi.CreateChild("a"), b = mdi.CreateChild("b");
  mdi.Maximise(a);
  EXPECT_EQ(mdi.Active(), a);
  mdi.Activate(b);
  EXPECT_EQ(mdi.State(b), ChildState::Maximised);
  EXPECT_EQ(mdi.State(a), ChildState::Normal);
  ChildId c = mdi.CreateChild("c");
  // A child created while the active child is maximised starts maximised.
  EXPECT_EQ(mdi.State(c), ChildState::Maximised);
  mdi.Restore(c);
  EXPECT_EQ(mdi.State(c), ChildState::Normal);
}

TEST(MemoryMdi, CascadeTileAndIcons) {
  MemoryMdi mdi(800, 600);
  ChildId a = mdi.CreateChild("a"), b = mdi.CreateChild("b"), c = mdi.CreateChild("c");
  mdi.MoveChild(a, {5, 5, 6, 6});
  mdi.Cascade();
  // Cascade sizes every window 600 by 450, three quarters of 800 by 600, and steps each one 24
  // down and right, so the third starts at 48,48 and ends at 648,498.
  EXPECT_EQ(mdi.ChildRect(a), (Rect{0, 0, 600, 450}));
  EXPECT_EQ(mdi.ChildRect(c), (Rect{48, 48, 648, 498}));

  mdi.Minimise(c);
  // An icon is 160 wide and 24 high at the bottom left, its top at 600 - 24 = 576.
  EXPECT_EQ(mdi.IconRect(c), (Rect{0, 576, 160, 600}));
  mdi.Tile();  // two windows side by side above the icon row
  // With an icon present Tile uses only 576 of the height and splits the 800 width into two
  // columns of 400.
  EXPECT_EQ(mdi.ChildRect(a), (Rect{0, 0, 400, 576}));
  EXPECT_EQ(mdi.ChildRect(b), (Rect{400, 0, 800, 576}));
  EXPECT_EQ(mdi.State(c), ChildState::Minimised);

  mdi.Restore(c);
  mdi.Tile();  // three: two columns, the first with two rows
  // With no icon, three windows fill the full 600 height: the first 400-wide column holds two rows
  // of 300 and the last window takes a column alone.
  EXPECT_EQ(mdi.ChildRect(a), (Rect{0, 0, 400, 300}));
  EXPECT_EQ(mdi.ChildRect(b), (Rect{0, 300, 400, 600}));
  EXPECT_EQ(mdi.ChildRect(c), (Rect{400, 0, 800, 600}));
}

}  // namespace
}  // namespace mirel
