#pragma once
// One find in files from its start to its results, in steps: each step searches files until its
// time is up, so that the IDE stays alive between steps and shows how far the search got.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "language/find_in_files.h"
#include "language/find_in_files_walk.h"

namespace mirel {

class FindInFilesJob {
 public:
  explicit FindInFilesJob(FindRequest request) : request_(std::move(request)) {}

  // Prepares the search; false when there is nothing to search (its error shown).
  bool Start(Host& host);
  // Searches files for about this long; false once every file was searched.
  bool Step(std::chrono::milliseconds budget);

  const FindRequest& Request() const { return request_; }
  const std::vector<SearchHit>& Hits() const { return hits_; }
  std::vector<SearchHit> TakeHits() { return std::move(hits_); }
  // Where the walk is, for the status line.
  std::string Progress() const;

 private:
  FindRequest request_;
  GrepMatcher matcher_;
  std::unique_ptr<FileWalk> walk_;
  std::vector<SearchHit> hits_;
  std::string buffer_;
  int searched_ = 0;
};

// The output window's line of a hit: "[%s:%d] %s" with the file's base name when it lies in the
// searched directory, else its full name, in lower case, and the line without its leading blanks.
std::string HitLine(const SearchHit& hit, const std::string& directory);
// The header line of a search and of a symbol usage ("Usage of %s: %d hits.").
std::string SearchHeader(const FindRequest& request, std::size_t hits);
std::string UsageHeader(const std::string& symbol, std::size_t hits);

}  // namespace mirel
