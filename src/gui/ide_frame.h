#pragma once
// The IDE on Qt: the main frame with its MDI area and output window, the session of the core
// behind it, menus built from the core's menu data, and an editor window on every view.
#include <QObject>
#include <memory>
#include <set>
#include <string>

#include "gui/main_frame.h"
#include "gui/output_window.h"
#include "gui/qt_host.h"
#include "gui/qt_mdi.h"
#include "ide/session.h"

class QMenu;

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

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildMenus();
  void FillMenu(QMenu* menu, const std::vector<MenuItem>& items);
  void FollowCore();
  void OpenBinary();
  void AnalyseActiveDocument();
  void ConnectDiff();

  QtHost host_;
  std::unique_ptr<MainFrame> frame_;
  std::unique_ptr<QtMdi> mdi_;
  std::unique_ptr<Session> session_;
  std::set<ChildId> binaryWindows_;
};

}  // namespace mirel
