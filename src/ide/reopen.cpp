// The documents of the previous run come back in their windows; the list of open windows is
// written back at exit in the same form.
#include <cstdlib>

#include "ide/application.h"
#include "platform/paths.h"

namespace mirel {
namespace {

// A negative edge keeps its value as -1 - edge, so that a window at 0 can be marked too.
int Edge(int saved) { return saved < 0 ? -1 - saved : saved; }
int Mark(int edge) { return -1 - edge; }

bool IsUntitled(const std::string& path) { return EqualNoCase(BaseName(path), "untitled"); }

}  // namespace

void Application::ReopenPreviousDocuments() {
  std::string& currentFile = state_.settings.currentFile;
  ChildId maximise = 0, activate = 0;
  bool arrange = false;
  state_.missingFiles.clear();
  for (const OpenFileEntry& entry : state_.settings.openFiles) {
    std::string name = AbsolutePath(entry.name);
    bool isCurrent = !currentFile.empty() && EqualNoCase(name, AbsolutePath(currentFile));
    DocumentId doc = (FileExists(name) || IsUntitled(name)) ? OpenDocument(name) : 0;
    if (!doc) {
      state_.missingFiles.push_back(name);
      if (isCurrent) currentFile.clear();
      continue;
    }
    ChildId window = WindowOf(doc)->window;
    mdi_.MoveChild(window, {Edge(entry.left), entry.top, Edge(entry.right), entry.bottom});
    documents_.ScrollTo(doc, entry.firstLine);
    if (entry.right < 0) maximise = window;
    if (entry.left < 0) {
      mdi_.Minimise(window);
      arrange = true;
    }
    if (isCurrent) activate = window;
  }
  if (maximise) mdi_.Maximise(maximise);
  if (arrange) mdi_.ArrangeIcons();
  if (activate) mdi_.Activate(activate);
  ShowMissingFiles();
}

void Application::ShowMissingFiles() {
  if (state_.missingFiles.empty()) return;
  std::string text = "Impossible to reload the following files:";
  for (const auto& name : state_.missingFiles) text += "\n" + name;
  host_.ShowBox("File(s) not found", text, BoxIcon::Warning);
}

std::vector<OpenFileEntry> Application::OpenWindowList() const {
  std::vector<OpenFileEntry> list;
  for (const auto& w : state_.windows) {
    if (documents_.Internal(w.document)) continue;
    Rect r = mdi_.ChildRect(w.window);
    OpenFileEntry saved{documents_.Name(w.document), documents_.TopLine(w.document),
                      r.left, r.top, r.right, r.bottom};
    if (mdi_.State(w.window) == ChildState::Minimised) saved.left = Mark(r.left);
    if (mdi_.State(w.window) == ChildState::Maximised) saved.right = Mark(r.right);
    list.push_back(saved);
  }
  return list;
}

}  // namespace mirel
