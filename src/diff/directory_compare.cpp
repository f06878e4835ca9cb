/*
 * Compares two directories. MatchingFiles lists the regular files that match each pattern, sorted
 * without regard to case. CompareDirectories walks both sorted lists together, as in a merge step,
 * into only-in-1, only-in-2 and in-both. It then compares each pair in order, with WriteReport or
 * Compare, and records one result per pair until the user stops.
 */
#include "diff/directory_compare.h"

#include <algorithm>
#include <filesystem>

#include "diff/compare_files.h"
#include "diff/diff_report.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

constexpr unsigned kDiffFailed = 3966;

// Lowers ASCII letters only; other bytes compare as they are.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// '?' matches any one character, and '*' tries every remaining tail of name, the empty one
// included. For example, "a*.c" against "AB.C": 'a' matches 'A', and '*' tries "B.C" against ".c",
// which fails, then ".C", which matches.
bool Match(const char* name, const char* pattern) {
  for (; *pattern; ++pattern, ++name) {
    if (*pattern == '*') {
      for (const char* rest = name;; ++rest) {
        if (Match(rest, pattern + 1)) return true;
        if (!*rest) return false;
      }
    }
    if (!*name || (*pattern != '?' && Lower(*pattern) != Lower(*name))) return false;
  }
  // The pattern is used up, so the name must be used up too.
  return !*name;
}

std::vector<std::string> MatchingFiles(const std::string& dir, const std::string& pattern) {
  std::vector<std::string> names;
  std::error_code error;
  // The error_code overloads make a missing or unreadable directory give no names instead of an
  // exception.
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    std::string name = entry.path().filename().string();
    if (entry.is_regular_file(error) && MatchesPattern(name, pattern)) names.push_back(name);
  }
  // The lists must be sorted with the same CompareNoCase order that the merge loop below uses.
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return CompareNoCase(a, b) < 0; });
  return names;
}

}  // namespace

bool MatchesPattern(const std::string& name, const std::string& pattern) {
  // "*.*" is taken as any name, including names without a dot, which Match alone would refuse.
  if (pattern.empty() || pattern == "*.*") return true;
  return Match(name.c_str(), pattern.c_str());
}

int CompareDirectories(Host& host, const DiffRequest& request, DirectoryComparison& out) {
  out = {};
  std::vector<std::string> one = MatchingFiles(request.file1, request.pattern1);
  std::vector<std::string> two = MatchingFiles(request.file2, request.pattern2);
  size_t i = 0, j = 0;
  while (i < one.size() || j < two.size()) {
    // Once one list is used up, every remaining name goes to the other side.
    int order = i == one.size() ? 1 : j == two.size() ? -1 : CompareNoCase(one[i], two[j]);
    if (order < 0)
      out.onlyIn1.push_back(one[i++]);
    else if (order > 0)
      out.onlyIn2.push_back(two[j++]);
    else
      out.inBoth.push_back(one[i++]), out.inBoth2.push_back(two[j++]);
  }
  for (size_t k = 0; k < out.inBoth.size(); ++k) {
    DiffRequest each = request;
    each.file1 = JoinPath(request.file1, out.inBoth[k]);
    each.file2 = JoinPath(request.file2, out.inBoth2[k]);
    // changeList keeps each pair from writing an edit script file.
    each.options.changeList = true;
    int result = request.options.resultToFile ? WriteReport(host, each) : Compare(each, host);
    out.results.push_back(result);
    // No returns 0 with the results so far, so results can be shorter than inBoth.
    if (result != kIdentical && result != kDifferent &&
        !AskYesNo(host, FormatText(kDiffFailed, out.inBoth[k].c_str())))
      return 0;
  }
  return 1;
}

}  // namespace mirel
