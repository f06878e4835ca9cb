#pragma once
// Comparing two directories: the files matching the patterns are sorted into three lists, and
// every file found in both is compared with the request's options.
#include <string>
#include <vector>

#include "diff/diff_request.h"
#include "platform/host.h"

namespace mirel {

struct DirectoryComparison {
  std::vector<std::string> onlyIn1;
  std::vector<std::string> onlyIn2;
  std::vector<std::string> inBoth;   // the name as found in directory 1
  std::vector<std::string> inBoth2;  // the same files as named in directory 2
  std::vector<int> results;         // the comparison result of each file in both
};

// Whether a file name matches a pattern of "*" and "?", ignoring case; "*.*" matches any name.
bool MatchesPattern(const std::string& name, const std::string& pattern);

// request.file1 / file2 are the directories, pattern1 / pattern2 their patterns ("*" when
// empty). With resultToFile every file in both adds its report to request.report. A comparison
// that fails asks 3966 "Diff of %s failed. Continue?"; No stops. 1 when every file was compared.
int CompareDirectories(Host& host, const DiffRequest& request, DirectoryComparison& out);

}  // namespace mirel
