#pragma once
// The side-by-side window of the diff browser, titled "%s vs %s": the change panel with the
// buttons that step through the changes (and through the revisions, Rev-- and Rev++, when the
// browser compares two revisions of a file), and under it each file's lines of the current
// change, file 1 on the left, the changed lines coloured. The browser decides; this shows it.
#include <QWidget>
#include <memory>

#include "diff/diff_browser.h"

class QHBoxLayout;
class QLabel;
class QListWidget;
class QPushButton;

namespace mirel {

class DiffWindow : public QWidget {
  Q_OBJECT
 public:
  DiffWindow(Host& host, std::unique_ptr<DiffBrowser> browser, QWidget* parent = nullptr);

  DiffBrowser& Browser() { return *browser_; }
  QString Panel() const;
  // side 0 is file 1, side 1 file 2.
  QString Heading(int side) const;
  QListWidget* Lines(int side) const { return lines_[side]; }
  QPushButton* NextButton() const { return next_; }
  QPushButton* PreviousButton() const { return previous_; }
  // Null unless the browser steps through revisions.
  QPushButton* NextRevisionButton() const { return nextRevision_; }
  QPushButton* PreviousRevisionButton() const { return previousRevision_; }

  // Shows the browser's current change.
  virtual void Refresh();

 protected:
  Host& host_;
  QHBoxLayout* bar_;  // the panel and the buttons

 private:
  void Fill(int side, const BrowserSide& content);

  std::unique_ptr<DiffBrowser> browser_;
  QLabel* panel_;
  QLabel* headings_[2];
  QListWidget* lines_[2];
  QPushButton* previous_;
  QPushButton* next_;
  QPushButton* previousRevision_ = nullptr;
  QPushButton* nextRevision_ = nullptr;
  bool scrolling_ = false;  // one side is following the other
};

}  // namespace mirel
