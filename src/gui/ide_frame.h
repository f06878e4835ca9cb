#pragma once
// The IDE on Qt: the main frame with its MDI area and output window, the session of the core
// behind it, menus built from the core's menu data, and an editor window on every view.
#include <QPointer>
#include <QFont>
#include <QObject>
#include <memory>
#include <string>

#include "gui/main_frame.h"
#include "gui/output_window.h"
#include "gui/qt_host.h"
#include "gui/qt_mdi.h"
#include "ide/session.h"

class QMenu;

namespace mirel {

class ListWindow;
class EditorWindow;
}

namespace mirel {

class IdeFrame : public QObject {
  Q_OBJECT
 public:
  explicit IdeFrame(const std::string& programFile);
  ~IdeFrame() override;

  // Start-up; false when another instance took the files (the program ends).
  bool Start(const std::string& commandLine);
  MainFrame& Frame() { return *frame_; }
  Session& GetSession() { return *session_; }
  QtHost& Host() { return host_; }
  // Runs a command as a menu item does, then shows what the core changed.
  void Command(int id, long argument = 0);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
  void FollowCore();
  void ShowFilesBar();
  // The frame's restored rectangle and maximised state, for the settings.
  void ReportFrameGeometry();
  EditorWindow* EditorWindowOf(ChildId window) const;
  void OpenBinary();
  void AnalyseActiveDocument();
  void ConnectDiff();
  void ConnectDebugger();

  QtHost host_;
  std::unique_ptr<MainFrame> frame_;
  std::unique_ptr<QtMdi> mdi_;
  std::unique_ptr<Session> session_;
  bool runEnded_ = false;  // End() was called
  QFont editorFont_;
  QPointer<ListWindow> eventLog_;  // the debugger's event log, while its window is open
};

}  // namespace mirel
