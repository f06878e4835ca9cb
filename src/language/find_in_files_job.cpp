/*
 * Runs one search as a resumable job. Start normalises the directory, prepares the matcher and
 * opens a FileWalk; each later Step call feeds walked files to SearchFile, which appends to the
 * hits. Progress reports the walk's current directory while the walk lives.
 */
#include "language/find_in_files_job.h"

#include "platform/paths.h"
#include "shell/catalogue.h"

namespace mirel {

bool FindInFilesJob::Start(Host& host) {
  // Resetting here lets the same job be started again without keeping old hits or counts.
  hits_.clear();
  searched_ = 0;
  // Absolute and without a trailing separator, so that hits name their files the same way.
  std::string normal = AbsolutePath(request_.directory.empty() ? "." : request_.directory);
  while (normal.size() > 1 && normal.back() == '/') normal.pop_back();
  request_.directory = normal;
  if (!matcher_.Prepare(host, request_)) return false;
  walk_ = std::make_unique<FileWalk>(request_.directory, request_.masks, request_.subdirectories,
                                     request_.skipCmsDirectories);
  return true;
}

bool FindInFilesJob::Step(std::chrono::milliseconds budget) {
  if (!walk_) return false;
  // The loop is a do-while, so each call searches at least one file even with a zero budget, and
  // the search always advances.
  const auto until = std::chrono::steady_clock::now() + budget;
  std::string path;
  do {
    if (!walk_->Next(path)) {
      // Dropping the walk makes any later Step return false at once and makes Progress fall back
      // to the request's directory.
      walk_.reset();
      return false;
    }
    SearchFile(matcher_, path, hits_, buffer_);
    ++searched_;
  } while (std::chrono::steady_clock::now() < until);
  return true;
}

std::string FindInFilesJob::Progress() const {
  return Format("Searching %s: %d files, %zu hits", walk_ ? walk_->Current().c_str() : request_.directory.c_str(),
                searched_, hits_.size());
}

std::string HitLine(const SearchHit& hit, const std::string& directory) {
  const std::string parent = DirName(hit.file);
  std::string name = EqualNoCase(parent, directory) ? BaseName(hit.file) : hit.file;
  std::size_t blanks = hit.text.find_first_not_of(" \t");
  std::string_view text = blanks == std::string::npos ? std::string_view() : std::string_view(hit.text).substr(blanks);
  // The name as the file system spells it: lower case would name another file here.
  return Format("[%s:%d] ", name.c_str(), hit.line) + std::string(text);
}

std::string SearchHeader(const FindRequest& r, std::size_t hits) {
  return Format("Search for \"%s\" in %s of %s%s: %zu hits.", r.expression.c_str(), r.masks.c_str(),
                r.directory.c_str(), r.subdirectories ? " and its subdirectories" : "", hits);
}

std::string UsageHeader(const std::string& symbol, std::size_t hits) {
  // The cast is needed because %d expects an int while hits is a size_t.
  return Format("Usage of %s: %d hits.", symbol.c_str(), static_cast<int>(hits));
}

}  // namespace mirel
