#pragma once
// The "Search" dialog of find in files: the expression, the file masks and the directory, with
// the options; "Search" checks what it needs before it closes.
#include <functional>
#include <string>

#include "language/find_in_files.h"

namespace mirel {

enum FindInFilesFormId : int {
  kGrepExpressionId = 200,
  kGrepMaskId = 201,
  kGrepDirectoryId = 202,
  kGrepIgnoreCaseId = 210,
  kGrepRegexId = 211,
  kGrepWholeWordsId = 212,
  kGrepSeveralId = 213,
  kGrepSubdirectoriesId = 214,
  kGrepSearchId = 1,  // the button that starts the search
};

struct FindInFilesDialog {
  std::string currentDirectory;
  std::string proposed;  // the word at the caret, "" when none
  // Checks a directory other than the current one (its message shown); true when it may be used.
  std::function<bool(const std::string&)> checkDirectory;
};

// Shows the dialog over the request; on "Search" the request takes its values. False when
// cancelled.
bool RunFindInFilesForm(Host& host, FindRequest& request, const FindInFilesDialog& dialog);

}  // namespace mirel
