#include "gui/ide_frame.h"

#include <QCloseEvent>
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
#include "gui/editor_window.h"
#include "gui/output_window.h"
#include "gui/qt_canvas.h"
#include "language/keyword_table.h"
#include "language/language_record.h"
#include "language/metrics_analysis.h"
#include "language/metrics_c_functions.h"

namespace mirel {

IdeFrame::IdeFrame(const std::string& programFile) {
  frame_ = std::make_unique<MainFrame>();
  host_.SetFrame(frame_.get());
  host_.SetOutput(frame_->Output());
  mdi_ = std::make_unique<QtMdi>(frame_->Mdi());
  session_ = std::make_unique<Session>(host_, *mdi_, programFile);
  Editor& editor = session_->GetEditor();
  QFont font = EditorFont("Courier", 10, false);
  editor.font = MeasureFont(font);

  editor.viewAttached = [this, font](View& view) {
    auto* window = new EditorWindow(session_->GetEditor(), view.window);
    window->setFont(font);
    window->keyCommand = [this](int key, int modifiers) {
      return session_->App().OnKey(static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(modifiers));
    };
    window->command = [this](int id, long argument) {
      session_->Command(id, argument);
      FollowCore();
    };
    window->changed = [this] { FollowCore(); };
    mdi_->SetContent(view.window, window);
  };
  editor.requestPaint = [this](View& view) {
    if (QMdiSubWindow* sub = mdi_->SubWindow(view.window))
      if (QWidget* w = sub->widget()) w->update();
  };
  mdi_->onActivated = [this](ChildId child) {
    Editor& e = session_->GetEditor();
    if (View* v = e.ViewOf(child)) {
      e.MakeCurrent(*v);
      e.Refresh();
    }
  };
  mdi_->onCloseRequest = [this](ChildId child) {
    if (binaryWindows_.erase(child)) {
      mdi_->DestroyChild(child);
      return true;
    }
    if (session_->CloseDefinitionWindow(child)) return true;
    Application& app = session_->App();
    if (app.Documents().MayCloseWindow(child)) app.CloseWindow(child);
    FollowCore();
    return true;
  };
  frame_->installEventFilter(this);
  frame_->setAcceptDrops(true);
  session_->App().Dispatcher().Commands().Register(1200, [this](CommandId, std::intptr_t) { OpenBinary(); });
  session_->App().Dispatcher().Commands().Register(1179, [this](CommandId, std::intptr_t) { AnalyseActiveDocument(); });
  BuildMenus();
}

void IdeFrame::AnalyseActiveDocument() {
  View* view = session_->GetEditor().Active();
  if (!view) return;
  AnalysisContext context{host_, {}, {}, {}};
  context.findFunctions = [this](Document& doc) { return LinesOf(session_->Languages().FunctionsOf(doc)); };
  if (const LanguageRecord* c = session_->LanguageRecords().FindCLanguage())
    context.isKeyword = [c](std::string_view word) { return IsKeyword(c->keywords.get(), word); };
  context.showChart = [this](std::shared_ptr<MetricsChart> chart) { OpenChartWindow(*frame_->Mdi(), std::move(chart)); };
  AnalyseDocument(context, *view->doc);
}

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
  ChildId child = mdi_->CreateChild(window->windowTitle().toLocal8Bit().toStdString());
  binaryWindows_.insert(child);
  mdi_->SetContent(child, window);
}

IdeFrame::~IdeFrame() {
  frame_->removeEventFilter(this);
}

bool IdeFrame::Start(const std::string& commandLine) {
  if (session_->Start(commandLine) == StartResult::HandedOver) return false;
  if (int fd = session_->App().ChannelFd(); fd >= 0) {
    auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] {
      session_->App().PollChannel(0);
      FollowCore();
    });
  }
  BuildMenus();
  FollowCore();
  frame_->show();
  return true;
}

void IdeFrame::FollowCore() {
  Application& app = session_->App();
  session_->GetEditor().Refresh();
  frame_->setWindowTitle(QString::fromLocal8Bit(app.State().frame.title.c_str()));
  if (app.State().frame.ended) frame_->hide();
}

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
    connect(action, &QAction::triggered, this, [this, id] {
      session_->App().OnMenuClose();
      session_->Command(id);
      FollowCore();
    });
    connect(action, &QAction::hovered, this, [this, id] { session_->App().OnMenuSelect(id); });
  }
}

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

bool IdeFrame::eventFilter(QObject* watched, QEvent* event) {
  if (watched == frame_.get() && event->type() == QEvent::Close) {
    if (!session_->App().OnClose()) {
      event->ignore();
      return true;
    }
    session_->App().End();
  }
  if (watched == frame_.get() && event->type() == QEvent::DragEnter) {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    if (drag->mimeData()->hasUrls()) drag->acceptProposedAction();
    return true;
  }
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
