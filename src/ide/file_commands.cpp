// Commands on documents, windows and recent files that the dispatch handles itself.
#include <cstdlib>
#include <fstream>

#include "ide/application.h"
#include "ide/commands.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// Looks the command up in the dispatcher's own table. An id with no row shows nothing.
void NotAvailable(Application& app, CommandId id) {
  if (const CommandRow* row = app.Dispatcher().Own().Find(id)) ReportNotAvailable(app.GetHost(), *row);
}

// The chosen name is made absolute and compared, ignoring case, with the document of every other
// window. A match shows message 4000 and stops, so two documents never share one name. Rename and
// SetModified run before Save. If the save fails, the document keeps its new name but the titles
// stay as they were. On success, every window showing it gets the lower-cased path as its title.
void SaveAs(Application& app) {
  DocumentPort& docs = app.Documents();
  DocumentId doc = app.ActiveDocument();
  if (!doc) return;
  auto name = app.GetHost().ChooseFile({"Save as", DirName(docs.Name(doc)), "", true});
  if (!name) return;
  std::string path = AbsolutePath(*name);
  for (const auto& w : app.State().windows) {
    if (w.document != doc && EqualNoCase(docs.Name(w.document), path)) {
      ErrorBox(app.GetHost(), 4000);
      return;
    }
  }
  docs.Rename(doc, path);
  docs.SetModified(doc);
  if (!docs.Save(doc)) return;
  for (const auto& w : app.State().windows)
    if (w.document == doc) app.Mdi().SetTitle(w.window, ToLower(path));
  app.UpdateFrameTitle();
}

void AskForLine(Application& app) {
  DocumentId doc = app.ActiveDocument();
  if (!doc) return;
  auto text = app.GetHost().AskText("Line", "Line number", "");
  if (!text) return;
  // atoi gives 0 for text that is not a number, so that text is dropped like zero and negatives.
  // Numbers past the end are clamped by GoToLine.
  int line = std::atoi(text->c_str());
  if (line <= 0) return;
  app.Documents().GoToLine(doc, line);
  app.Documents().Redraw(doc);
}

// An empty clipboard shows message 4566 instead of a file dialog.
void CopyToFile(Application& app) {
  std::string text = app.Documents().ClipboardText();
  if (text.empty()) {
    InfoBox(app.GetHost(), 4566);
    return;
  }
  auto name = app.GetHost().ChooseFile({"Copy to File", app.State().currentDir, "", true});
  if (!name) return;
  std::string path = AbsolutePath(*name);
  // Binary mode stops the stream from translating line ends, so each "\n" is written as exactly
  // "\r\n". For example, "a\nb" becomes a, CR, LF, b.
  std::ofstream out(path, std::ios::binary);
  if (!out) {
    ErrorBox(app.GetHost(), FormatText(1154, path.c_str()));
    return;
  }
  // Lines of the clipboard are separated by a line feed; files get carriage return and line feed.
  for (char c : text) {
    if (c == '\n') out << '\r';
    out << c;
  }
  out.flush();
  // Checked after the flush, so a failure that appears only when buffered data is written is still
  // reported.
  if (!out) ErrorBox(app.GetHost(), 1155);
}

// The slot is the command id's offset from kFirstRecentFile, and an id past the list does nothing.
// The path is copied before the entry is erased from the list and the menu, then opened.
void OpenRecentFile(Application& app, CommandId id) {
  auto& recent = app.State().recentFiles;
  size_t slot = id - kFirstRecentFile;
  if (slot >= recent.size()) return;
  std::string path = recent[slot];
  recent.erase(recent.begin() + static_cast<std::ptrdiff_t>(slot));
  SetRecentFileItems(app.State().menu, recent);
  app.OpenDocument(path);
}

// Does nothing while debugging. When editor flag bit 16 is set, command 1167 goes through
// OnCommand before the make hook. With no make hook, the command is reported as not available.
void Make(Application& app) {
  if (app.State().flags.debuggingActive) return;
  if (app.State().settings.editorFlags & 16) app.OnCommand(1167, 0);
  if (app.Hooks().make)
    app.Hooks().make();
  else
    NotAvailable(app, 1156);
}

// Checks in order: no project (no hook, or an empty name) shows 3946; a build still running shows
// 4565; then the results hook runs, and failing that, the command is reported as not available.
void ShowResults(Application& app) {
  bool project = app.Hooks().projectName && !app.Hooks().projectName().empty();
  if (!project) {
    ErrorBox(app.GetHost(), 3946);
  } else if (app.State().flags.makeRunning) {
    InfoBox(app.GetHost(), 4565);
  } else if (app.Hooks().showBuildResults) {
    app.Hooks().showBuildResults();
  } else {
    NotAvailable(app, 1192);
  }
}

}  // namespace

// The on helper wraps functions that take only the application. Commands that use the argument
// register their own handlers. Each handler holds app by reference.
void RegisterFileCommands(Application& app) {
  CommandTable& own = app.Dispatcher().Own();
  auto on = [&](CommandId id, std::function<void(Application&)> f) {
    own.Register(id, [&app, f](CommandId, std::intptr_t) { f(app); });
  };
  on(1104, SaveAs);
  on(1106, [](Application& a) { a.OnClose(); });
  on(1107, [](Application& a) { InfoBox(a.GetHost(), Format("Mirel\n%s", Text(4233))); });
  on(1109, [](Application& a) {
    if (ChildId active = a.Mdi().Active()) a.CloseWindow(active);
  });
  // The selection goes into the internal clipboard first, and that clipboard's text is then put on
  // the system clipboard through the host.
  on(1112, [](Application& a) {
    if (DocumentId doc = a.ActiveDocument()) {
      a.Documents().CopySelection(doc);
      a.GetHost().SetClipboardText(a.Documents().ClipboardText());
    }
  });
  // The argument is a pointer to a C string; 0 opens nothing.
  own.Register(1117, [&app](CommandId, std::intptr_t arg) {
    if (arg) app.OpenDocument(AbsolutePath(reinterpret_cast<const char*>(arg)));
  });
  // An argument of -1 reports the command as not available; any other value only marks the files
  // bar as shown.
  own.Register(1118, [&app](CommandId id, std::intptr_t arg) {
    if (arg == -1)
      NotAvailable(app, id);  // the project's file processors
    else
      app.State().filesBarShown = true;
  });
  on(1121, [](Application& a) {
    if (DocumentId doc = a.ActiveDocument()) a.Documents().GoToLine(doc, 1);
  });
  on(1122, [](Application& a) {
    // Going to LineCount lands on the last line.
    if (DocumentId doc = a.ActiveDocument()) a.Documents().GoToLine(doc, a.Documents().LineCount(doc));
  });
  on(1123, AskForLine);
  // The argument is the line number, counted from 1 and clamped by GoToLine.
  own.Register(1186, [&app](CommandId, std::intptr_t arg) {
    if (DocumentId doc = app.ActiveDocument()) app.Documents().GoToLine(doc, static_cast<int>(arg));
  });
  on(1126, CopyToFile);
  on(1131, [](Application& a) { a.Mdi().Cascade(); });
  on(1132, [](Application& a) { a.Mdi().Tile(); });
  on(1133, [](Application& a) { a.Mdi().ArrangeIcons(); });
  // With no utilities configured it shows 1205; otherwise it reports the command as not available.
  on(1152, [](Application& a) {
    if (a.State().settings.utilities.empty())
      InfoBox(a.GetHost(), 1205);
    else
      NotAvailable(a, 1152);
  });
  on(1156, Make);
  on(1192, ShowResults);
  // One handler per recent-file slot; the id it receives picks the slot.
  for (CommandId id = kFirstRecentFile; id < kFirstRecentFile + kRecentFileSlots; ++id)
    own.Register(id, [&app](CommandId got, std::intptr_t) { OpenRecentFile(app, got); });
  on(1268, [](Application& a) {
    if (a.Hooks().startDebugger)
      a.Hooks().startDebugger();
    else
      NotAvailable(a, 1268);
  });
}

}  // namespace mirel
