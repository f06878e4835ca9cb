#pragma once
// The window of the interactive merge: the browser's side-by-side window with the decision on
// the current change (the lines it leaves out struck through), Accept (take file 2) and Reject
// (keep file 1), and Finish, which writes the result and opens it in the editor.
#include <functional>
#include <string>

#include "diff/diff_merge.h"
#include "gui/diff_window.h"

namespace mirel {

class MergeWindow : public DiffWindow {
  Q_OBJECT
 public:
  MergeWindow(Host& host, std::unique_ptr<DiffMerge> merge,
              std::function<void(const std::string&)> openResult, QWidget* parent = nullptr);

  DiffMerge& Merge() { return *merge_; }
  QString Decision() const;
  QPushButton* AcceptButton() const { return accept_; }
  QPushButton* RejectButton() const { return reject_; }
  QPushButton* FinishButton() const { return finish_; }

  void Refresh() override;

 private:
  DiffMerge* merge_;  // the browser the base window owns
  std::function<void(const std::string&)> openResult_;
  QLabel* decision_;
  QPushButton* accept_;
  QPushButton* reject_;
  QPushButton* finish_;
};

}  // namespace mirel
