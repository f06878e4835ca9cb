/*
 * Checks that a run's open windows, their states and rectangles, the top line and the active
 * window survive into the next run through RegistrySettings on a file-backed registry. The first
 * run lives in an inner block, so it and its store are gone before the second run reads the same
 * registry file. The second run uses fresh documents and MDI state, so whatever it shows can only
 * have come from the registry.
 */
#include <gtest/gtest.h>

#include "fakes.h"
#include "platform/registry.h"

namespace mirel::ide_test {
namespace {

using RegistryRoundTrip = AppFixture;

// What one run leaves open, the next run finds again: through the real settings store.
TEST_F(RegistryRoundTrip, OpenWindowsComeBackInTheNextRun) {
  // The directory named in ProgramLocation holds this include file, and the first run takes that
  // directory as its compiler root.
  File("include/windows.h");
  // A directory with a blank in its name shows that such names make the round trip intact.
  std::string a = File("my sources/a.c"), b = File("b.c");
  FileRegistry registry((dir / "registry").string());
  ProgramLocation where{(dir / "bin" / "mirel").string(), dir.string()};
  {
    RegistrySettings store(registry, host, where);
    Application first(host, mdi, docs, store, Env());
    ASSERT_EQ(first.Start(""), StartResult::Running);
    EXPECT_EQ(first.State().compilerRoot, dir.string());
    first.OpenDocument(a);
    first.OpenDocument(b);
    ChildId wa = first.WindowOf(docs.Find(a))->window;
    ChildId wb = first.WindowOf(docs.Find(b))->window;
    mdi.MoveChild(wa, {0, 0, 200, 100});
    mdi.MoveChild(wb, {10, 20, 310, 220});
    mdi.Minimise(wa);
    mdi.Maximise(wb);
    docs.ScrollTo(docs.Find(b), 12);
    // Closing saves the settings and End finishes the run before the block destroys the store.
    ASSERT_TRUE(first.OnClose());
    first.End();
  }
  MemoryMdi mdi2;
  FakeDocuments docs2;
  RegistrySettings store(registry, host, where);
  Application second(host, mdi2, docs2, store, Env());
  ASSERT_EQ(second.Start(""), StartResult::Running);
  ASSERT_EQ(second.State().windows.size(), 2u);
  const auto& w = second.State().windows;
  // Windows come back in the order the documents were opened.
  EXPECT_EQ(docs2.Name(w[0].document), a);
  EXPECT_EQ(mdi2.State(w[0].window), ChildState::Minimised);
  EXPECT_EQ(mdi2.ChildRect(w[0].window), (Rect{0, 0, 200, 100}));
  EXPECT_EQ(mdi2.State(w[1].window), ChildState::Maximised);
  EXPECT_EQ(mdi2.ChildRect(w[1].window), (Rect{10, 20, 310, 220}));
  EXPECT_EQ(docs2.TopLine(w[1].document), 12);
  EXPECT_EQ(mdi2.Active(), w[1].window);
  // No message was shown in either run, so nothing failed to reload.
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace mirel::ide_test
