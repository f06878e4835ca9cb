#pragma once
// The small windows (class "clShortDisply") that show a definition's lines: one per name, each
// just large enough for its text, read-only, and knowing the file and line it came from so that
// the user can go there. They are editor views of documents that have no file.
#include <memory>
#include <vector>

#include "editor/editor.h"
#include "ide/definition_result.h"

namespace mirel {

class ShortDisplays {
 public:
  ShortDisplays(Editor& editor, MdiClient& mdi) : editor_(editor), mdi_(mdi) {}
  ~ShortDisplays();
  ShortDisplays(const ShortDisplays&) = delete;
  ShortDisplays& operator=(const ShortDisplays&) = delete;

  // Shows the result in the window already showing its name, or in a new one; that window.
  ChildId Show(const DefinitionResult& result);
  // The result a window shows; null when the window is not one of these.
  const DefinitionResult* Of(ChildId window) const;
  // Closes one of these windows; false when the window is not one.
  bool Close(ChildId window);

  // The window's size for lines of text: each tab counts as 7 columns, plus room for the frame.
  static Rect SizeFor(const std::vector<std::string>& text, const ViewMetrics& metrics);

 private:
  struct Window {
    ChildId id = 0;
    std::unique_ptr<Document> doc;
    DefinitionResult result;
  };
  void Fill(Window& window, const DefinitionResult& result);

  Editor& editor_;
  MdiClient& mdi_;
  std::vector<Window> windows_;
};

}  // namespace mirel
