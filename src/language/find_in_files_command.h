#pragma once
// Find in files in the IDE: the dialog, the search run in short steps on the UI thread's queue
// (the status line tells how far it got), its results in the output window, and a double click
// on a result opening its file at its line. Symbol usage is the same search for the identifier
// at the caret.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "editor/document_list.h"
#include "editor/editor_context.h"
#include "language/find_in_files_form.h"
#include "language/find_in_files_job.h"

namespace mirel {

// The command id the output window's double click belongs to.
constexpr int kFindInFilesCommand = 1150;

class FindInFiles {
 public:
  FindInFiles(EditorContext& ctx, DocumentList& documents) : ctx_(ctx), documents_(documents) {}

  // Kept between searches.
  FindRequest request;
  // How long one step searches before the IDE gets its turn.
  std::chrono::milliseconds step{40};

  // Command 1150: the dialog, then the search.
  void Command(const FindInFilesDialog& dialog);
  // Command 1204: every use of a symbol in the C sources of a directory and its subdirectories.
  void SymbolUsage(const std::string& symbol, const std::string& directory);
  // Starts a search (a running one is dropped); the results replace the output window's lines
  // once it is over. usageOf names the symbol of a symbol usage, "" for a plain search.
  void Run(const FindRequest& request, const std::string& usageOf = "");
  bool Running() const { return job_ != nullptr; }
  // Opens the file of the selected output line at its line; false when it is no result.
  bool OpenSelected();

 private:
  void Continue();
  void Finish();

  EditorContext& ctx_;
  DocumentList& documents_;
  std::unique_ptr<FindInFilesJob> job_;
  std::string usageOf_;
  // The results shown in the output window: the line after the header is the first.
  std::vector<SearchHit> shown_;
  std::string shownDirectory_;
  // Steps posted by a search that was dropped (or by a runner that is gone) find this changed.
  std::shared_ptr<int> generation_ = std::make_shared<int>(0);
};

}  // namespace mirel
