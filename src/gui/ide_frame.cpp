/*
 * Wires the Qt main frame to the core session. The constructor fills the editor's, MDI area's,
 * files bar's and application's hooks with lambdas that create, repaint and close Qt windows, and
 * it registers extra commands. Start lets the session start, watches its channel descriptor and
 * shows the frame at the remembered place. After commands, menu choices, drops, closes and channel
 * input, FollowCore brings the editor, title and files bar up to date, and it ends the Qt event
 * loop once the core reports the run ended. The frame's own events reach the core through the
 * event filter installed on it.
 */
#include "gui/ide_frame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QSocketNotifier>

#include "gui/binary_window.h"
#include "gui/chart_window.h"
#include "gui/console_window.h"
#include "gui/diff_mdi_windows.h"
#include "gui/editor_window.h"
#include "gui/files_bar.h"
#include "gui/output_window.h"
#include "gui/qt_canvas.h"
#include "language/keyword_table.h"
#include "language/language_record.h"
#include "language/metrics_analysis.h"
#include "language/metrics_c_functions.h"
#include "platform/paths.h"

namespace mirel {

// The order matters: the host gets the frame and its output window first, the MDI wrapper needs
// the frame's area, and the session needs both. The editor starts with the default font until the
// settings name one.
IdeFrame::IdeFrame(const std::string& programFile) {
  frame_ = std::make_unique<MainFrame>();
  host_.SetFrame(frame_.get());
  host_.SetOutput(frame_->Output());
  host_.afterOutputAction = [this] { FollowCore(); };
  mdi_ = std::make_unique<QtMdi>(frame_->Mdi());
  session_ = std::make_unique<Session>(host_, *mdi_, programFile);
  Editor& editor = session_->GetEditor();
  editorFont_ = EditorFontFromSettings("", 0, 0);
  editor.font = MeasureFont(editorFont_);
  // The settings name the editor font; they are read before any document opens.
  auto loaded = session_->App().Hooks().settingsLoaded;
  // Keeps any settingsLoaded handler already set and calls it first, so this hook adds to it
  // instead of replacing it.
  session_->App().Hooks().settingsLoaded = [this, loaded](const Settings& s) {
    if (loaded) loaded(s);
    editorFont_ = EditorFontFromSettings(s.fontName, s.fontHeight, s.fontStyle);
    session_->GetEditor().font = MeasureFont(editorFont_);
  };

  // Each view the editor attaches gets a new EditorWindow as the content of its MDI child. Keys
  // reach the core as bytes, and the casts keep only the low 8 bits of key and modifiers. Commands
  // and changes run through Command and FollowCore.
  editor.viewAttached = [this](View& view) {
    auto* window = new EditorWindow(session_->GetEditor(), view.window);
    window->setFont(editorFont_);
    window->keyCommand = [this](int key, int modifiers) {
      return session_->App().OnKey(static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(modifiers));
    };
    window->command = [this](int id, long argument) { Command(id, argument); };
    window->changed = [this] { FollowCore(); };
    mdi_->SetContent(view.window, window);
  };
  // A view with an editor window repaints through it. Any other child content has the view's
  // change record cleared and gets a plain Qt update.
  editor.requestPaint = [this](View& view) {
    if (EditorWindow* window = EditorWindowOf(view.window)) {
      window->ShowChanges();
      return;
    }
    view.changed = {};
    if (QMdiSubWindow* sub = mdi_->SubWindow(view.window))
      if (QWidget* w = sub->widget()) w->update();
  };
  // Returns -1 when the view's child holds no editor window.
  editor.chooseAtCaret = [this](View& view, const std::vector<std::string>& texts) {
    EditorWindow* window = EditorWindowOf(view.window);
    return window ? window->ChooseAtCaret(texts) : -1;
  };
  editor.paintNow = [this](View& view) {
    if (EditorWindow* window = EditorWindowOf(view.window)) window->repaint();
  };
  // An activated child makes its view current and refreshes the editor, then the files bar is
  // rebuilt to mark the new active window.
  mdi_->onActivated = [this](ChildId child) {
    Editor& e = session_->GetEditor();
    if (View* v = e.ViewOf(child)) {
      e.MakeCurrent(*v);
      e.Refresh();
    }
    ShowFilesBar();
  };
  FilesBar* files = frame_->Files();
  files->onChoose = [this](ChildId child) {
    mdi_->Activate(child);
    FollowCore();
  };
  files->onClose = [this] {
    session_->App().State().filesBarShown = false;
    FollowCore();
  };
  // Definition windows are closed by the session. Other windows close only when the documents
  // allow it. The handler returns true in every case.
  mdi_->onCloseRequest = [this](ChildId child) {
    if (session_->CloseDefinitionWindow(child)) return true;
    Application& app = session_->App();
    if (app.Documents().MayCloseWindow(child)) app.CloseWindow(child);
    FollowCore();
    return true;
  };
  frame_->installEventFilter(this);
  frame_->setAcceptDrops(true);
  session_->App().Dispatcher().Commands().Register(1200, [this](CommandId, std::intptr_t) { OpenBinary(); });
  // Before the other windows may close, each binary window whose file is modified is asked to
  // close. The first one whose close() returns false makes the whole answer false.
  session_->App().Hooks().otherWindowsMayClose = [this] {
    for (QMdiSubWindow* sub : frame_->Mdi()->subWindowList()) {
      auto* binary = qobject_cast<BinaryWindow*>(sub->widget());
      if (binary && binary->View().File().Modified() && !sub->close()) return false;
    }
    return true;
  };
  session_->App().Dispatcher().Commands().Register(1179, [this](CommandId, std::intptr_t) { AnalyseActiveDocument(); });
  // Returns true even when the program fails to start.
  session_->App().Hooks().runInConsole = [this](const std::vector<std::string>& argv, const std::string& dir,
                                                const std::string& title) {
    auto* window = new ConsoleWindow(title);
    mdi_->AddWindow(window, QSize(640, 360));
    window->Start(argv, dir);  // a program that cannot start is explained in the window
    window->setFocus();
    return true;
  };
  ConnectDiff();
  BuildMenus();
}

// Documents that diff windows ask for are opened through the application, and the frame then
// follows the core.
void IdeFrame::ConnectDiff() {
  auto open = [this](const std::string& name) {
    session_->App().OpenDocument(name);
    FollowCore();
  };
  session_->Diff().windows = MdiDiffWindows(*mdi_, host_, open);
}

// Does nothing without an active view. The keyword test is set only when a C language record
// exists; otherwise it stays empty. Charts open as MDI windows.
void IdeFrame::AnalyseActiveDocument() {
  View* view = session_->GetEditor().Active();
  if (!view) return;
  AnalysisContext context{host_, {}, {}, {}};
  context.findFunctions = [this](Document& doc) { return LinesOf(session_->Languages().FunctionsOf(doc)); };
  if (const LanguageRecord* c = session_->LanguageRecords().FindCLanguage())
    context.isKeyword = [c](std::string_view word) { return IsKeyword(c->keywords.get(), word); };
  context.showChart = [this](std::shared_ptr<MetricsChart> chart) { OpenChartWindow(*mdi_, std::move(chart)); };
  AnalyseDocument(context, *view->doc);
}

// A cancelled file choice returns at once. A window that cannot open the file is deleted before it
// is ever added to the MDI area.
void IdeFrame::OpenBinary() {
  FileChoice choice;
  choice.title = "Open binary";
  auto name = host_.ChooseFile(choice);
  if (!name) return;
  auto* window = new BinaryWindow(host_);
  if (!window->Open(*name)) {
    delete window;
    return;
  }
  mdi_->AddWindow(window, QSize(700, 420));
  window->setFocus();
}

// The frame is destroyed after this body, as a member. Removing the filter first keeps the events
// it sends while being destroyed from reaching this object.
IdeFrame::~IdeFrame() {
  frame_->removeEventFilter(this);
}

// Returns false without watching the channel or showing anything when the session handed the start
// over. The notifier is owned by this object; each time the descriptor becomes readable it polls
// the channel with 0, then follows the core.
bool IdeFrame::Start(const std::string& commandLine) {
  if (session_->Start(commandLine) == StartResult::HandedOver) return false;
  if (int fd = session_->App().ChannelFd(); fd >= 0) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
      session_->App().PollChannel(0);
      FollowCore();
    });
  }
  // Rebuilt here so the menus match the core's menu data after its start.
  BuildMenus();
  const FrameState& state = session_->App().State().frame;
  // Without a remembered place the frame keeps the centred size MainFrame gave it.
  if (!state.useDefaultPosition) frame_->setGeometry(state.x, state.y, state.cx, state.cy);
  // Title and files bar are set before the frame becomes visible.
  FollowCore();
  if (state.zoomed)
    frame_->showMaximized();
  else
    frame_->show();
  return true;
}

void IdeFrame::Command(int id, long argument) {
  session_->Command(id, argument);
  FollowCore();
}

// Null when the child has no MDI subwindow or its content is not an EditorWindow.
EditorWindow* IdeFrame::EditorWindowOf(ChildId window) const {
  QMdiSubWindow* sub = mdi_->SubWindow(window);
  return sub ? qobject_cast<EditorWindow*>(sub->widget()) : nullptr;
}

// The entries are rebuilt from the state's window list even while the bar is hidden; whether it
// shows depends only on the state's filesBarShown flag.
void IdeFrame::ShowFilesBar() {
  Application& app = session_->App();
  FilesBar* bar = frame_->Files();
  std::vector<FilesBar::Entry> entries;
  for (const DocumentWindow& w : app.State().windows)
    entries.push_back({w.window, ToLower(BaseName(app.Documents().Name(w.document)))});
  bar->Show(entries, mdi_->Active());
  bar->setVisible(app.State().filesBarShown);
}

void IdeFrame::ReportFrameGeometry() {
  const QRect r = frame_->geometry();
  session_->App().OnFrameMoved(r.x(), r.y(), r.width(), r.height(), frame_->isMaximized(), frame_->isMinimized());
  // Where the files bar stands on the screen; an empty rectangle: it is not shown at the next start.
  ScreenRect& bar = session_->App().State().settings.statusBar;
  bar = {};
  // Stored as left, top, right and bottom in screen coordinates. For example, a bar at (10, 40),
  // 300 wide and 24 high, gives {10, 40, 310, 64}.
  if (FilesBar* files = frame_->Files(); session_->App().State().filesBarShown && files->isVisible()) {
    const QPoint at = files->mapToGlobal(QPoint(0, 0));
    bar = {at.x(), at.y(), at.x() + files->width(), at.y() + files->height()};
  }
}

// Refreshes the editor, the title and the files bar.
void IdeFrame::FollowCore() {
  Application& app = session_->App();
  session_->GetEditor().Refresh();
  frame_->setWindowTitle(QString::fromLocal8Bit(app.State().frame.title.c_str()));
  ShowFilesBar();
  // Quit (or the shutdown of another command) ended the run: the frame goes and so does the
  // event loop; hiding alone would leave the program running unseen.
  if (app.State().frame.ended && !runEnded_) {
    // runEnded_ makes the end run once; it also stops the close filter from asking the core again
    // when the frame is hidden.
    runEnded_ = true;
    frame_->hide();
    app.End();
    QCoreApplication::quit();
  }
}

// Items with empty text and no popup become separators, and popups are filled recursively. An
// action is checkable only when its item is checked, so unchecked items show no check mark.
void IdeFrame::FillMenu(QMenu* menu, const std::vector<MenuItem>& items) {
  menu->clear();
  for (const MenuItem& item : items) {
    if (item.text.empty() && !item.popup) {
      menu->addSeparator();
      continue;
    }
    QString text = QString::fromLocal8Bit(item.text.c_str());
    if (item.popup) {
      QMenu* sub = menu->addMenu(text);
      FillMenu(sub, item.items);
      continue;
    }
    // "\t" separates the shortcut text; Qt shows it after a tab as well.
    QAction* action = menu->addAction(text);
    action->setEnabled(!item.greyed);
    action->setCheckable(item.checked);
    action->setChecked(item.checked);
    const CommandId id = item.id;
    // The id is captured by value. The core hears that the menu closed before the command runs.
    connect(action, &QAction::triggered, this, [this, id] {
      session_->App().OnMenuClose();
      Command(id);
    });
    connect(action, &QAction::hovered, this, [this, id] { session_->App().OnMenuSelect(id); });
  }
}

// Each open refills a menu from the core's current menu data instead of the data it was built
// from. The index is checked against the current size in case the core now has fewer menus. The
// Window menu gets the list of open windows appended.
void IdeFrame::BuildMenus() {
  QMenuBar* bar = frame_->menuBar();
  bar->clear();
  const MenuBar& menus = session_->App().State().menu;
  for (std::size_t i = 0; i < menus.size(); ++i) {
    QMenu* menu = bar->addMenu(QString::fromLocal8Bit(menus[i].text.c_str()));
    FillMenu(menu, menus[i].items);
    connect(menu, &QMenu::aboutToShow, this, [this, menu, i] {
      Application& app = session_->App();
      app.OnMenuOpen();
      const MenuBar& now = app.State().menu;
      if (i < now.size()) {
        std::vector<MenuItem> items = now[i].items;
        if (static_cast<int>(i) == kWindowMenu)
          for (auto& w : app.WindowListItems()) items.push_back(w);
        FillMenu(menu, items);
      }
    });
    connect(menu, &QMenu::aboutToHide, this, [this] { session_->App().OnMenuClose(); });
  }
}

// Moves, resizes and state changes report the geometry for the settings.
bool IdeFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_.get() &&
      (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange))
    ReportFrameGeometry();
  // On close the geometry is reported first, then the core is asked. A refusal ignores the event
  // and consumes it. On agreement the run is marked ended and the event passes on, so the frame
  // closes.
  if (watched == frame_.get() && event->type() == QEvent::Close && !runEnded_) {
    ReportFrameGeometry();
    if (!session_->App().OnClose()) {
      event->ignore();
      return true;
    }
    runEnded_ = true;
    session_->App().End();
  }
  // Drags are accepted only when they carry URLs. The event is consumed either way.
  if (watched == frame_.get() && event->type() == QEvent::DragEnter) {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
    return true;
  }
  // Only local files are passed on, as names in the local 8-bit encoding; other URLs are dropped.
  if (watched == frame_.get() && event->type() == QEvent::Drop) {
    std::vector<std::string> names;
    for (const QUrl& url : static_cast<QDropEvent*>(event)->mimeData()->urls())
      if (url.isLocalFile()) names.push_back(url.toLocalFile().toLocal8Bit().toStdString());
    session_->App().OnDropFiles(names);
    FollowCore();
    return true;
  }
  if (watched == frame_.get() && event->type() == QEvent::ActivationChange)
    session_->App().OnActivateApplication(frame_->isActiveWindow());
  return QObject::eventFilter(watched, event);
}

}  // namespace mirel
