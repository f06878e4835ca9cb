#pragma once
// A private place for one or more runs of the real frame: a temporary directory with its own
// registry and runtime directory, and files written into it.
#include <unistd.h>

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "gui/ide_frame.h"

namespace mirel {

class IdeRun {
 public:
  explicit IdeRun(const std::string& name)
      : dir_(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))),
        startDir_(std::filesystem::current_path()) {
    std::filesystem::create_directories(dir_ / "run");
    std::filesystem::permissions(dir_ / "run", std::filesystem::perms::owner_all);
    ::setenv("MIREL_REGISTRY", (dir_ / "registry").c_str(), 1);
    ::setenv("XDG_RUNTIME_DIR", (dir_ / "run").c_str(), 1);
  }
  ~IdeRun() {
    ide.reset();
    std::filesystem::current_path(startDir_);
    std::filesystem::remove_all(dir_);
  }

  std::string File(const std::string& name, const std::string& bytes) const {
    std::ofstream(dir_ / name, std::ios::binary) << bytes;
    return Path(name);
  }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }

  // A new frame (the previous one, if any, is gone first), started on the command line.
  IdeFrame& Start(const std::string& commandLine) {
    ide.reset();
    ide = std::make_unique<IdeFrame>(std::string(MIREL_ROOT) + "/bin/mirel");
    ide->Start(commandLine);
    QApplication::processEvents();
    return *ide;
  }

  std::unique_ptr<IdeFrame> ide;

 private:
  std::filesystem::path dir_, startDir_;
};

// Answers the modal dialogs that open while a call runs: each one is handed to `answer`, which
// closes it. Stops with the call.
class DialogAnswerer {
 public:
  explicit DialogAnswerer(std::function<void(QWidget*)> answer) : answer_(std::move(answer)) {
    QObject::connect(&timer_, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal && modal != last_) {
        last_ = modal;
        answer_(modal);
      }
    });
    timer_.start(20);
  }

 private:
  std::function<void(QWidget*)> answer_;
  QTimer timer_;
  QPointer<QWidget> last_;
};

}  // namespace mirel
