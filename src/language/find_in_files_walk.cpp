/*
 * Walks a directory tree depth-first and yields the files whose names match any of the
 * blank-separated masks. Read lists one directory: it keeps matching regular files in files_ and
 * pushes subdirectories onto pending_. Next hands out files_ and calls Read only when files_ runs
 * dry, so each directory is read lazily. All of a directory's files come out before any
 * subdirectory is read, and each subdirectory's tree finishes before its next sibling starts.
 */
#include "language/find_in_files_walk.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/paths.h"

namespace mirel {

namespace fs = std::filesystem;

namespace {

// Only ASCII letters are folded; other bytes must match exactly.
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool IsCmsDirectory(const fs::path& directory) {
  std::error_code ec;
  // An error from exists leaves ec set and counts as absent.
  return EqualNoCase(directory.filename().string(), "CMS") ||
         fs::exists(directory / "LOGFILE.LOG", ec);
}

}  // namespace

// For example, "*.c" against "a.c": the star first takes nothing, "." fails against "a", so the
// star takes "a", and ".c" then matches the rest.
bool MaskMatches(std::string_view mask, std::string_view name) {
  // Greedy with one point to come back to: the last "*" seen takes one more character.
  std::size_t m = 0, n = 0, starAt = std::string_view::npos, resumeAt = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Lower(mask[m]) == Lower(name[n]))) {
      ++m;
      ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      starAt = m++;
      resumeAt = n;
    } else if (starAt != std::string_view::npos) {
      m = starAt + 1;
      n = ++resumeAt;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

FileWalk::FileWalk(const std::string& directory, const std::string& masks, bool subdirectories,
                   bool skipCmsDirectories)
    : subdirectories_(subdirectories), skipCmsDirectories_(skipCmsDirectories) {
  // "*.c  *.h" splits into "*.c" and "*.h"; an all-blank string gives no masks, so no file
  // matches.
  std::size_t at = 0;
  while ((at = masks.find_first_not_of(" \t", at)) != std::string::npos) {
    std::size_t end = std::min(masks.find_first_of(" \t", at), masks.size());
    masks_.push_back(masks.substr(at, end - at));
    at = end;
  }
  pending_.push_back(directory);
}

void FileWalk::Read(const std::string& directory) {
  struct stat st;
  // stat follows links, so a link to a directory already read has the same device and inode and is
  // skipped; a directory that stat cannot read is skipped too.
  if (::stat(directory.c_str(), &st) != 0 || !seen_.insert({st.st_dev, st.st_ino}).second) return;
  current_ = directory;
  std::vector<std::string> files, directories;
  std::error_code ec;
  for (fs::directory_iterator it(directory, fs::directory_options::skip_permission_denied, ec), end;
       !ec && it != end; it.increment(ec)) {
    std::error_code kind;
    const std::string name = it->path().filename().string();
    if (it->is_directory(kind)) {
      if (subdirectories_ && !(skipCmsDirectories_ && IsCmsDirectory(it->path())))
        directories.push_back(it->path().string());
    } else if (it->is_regular_file(kind) &&
               std::any_of(masks_.begin(), masks_.end(), [&](const std::string& m) { return MaskMatches(m, name); })) {
      files.push_back(it->path().string());
    }
  }
  // Taken from the back: sorted backwards, they come out in name order.
  std::sort(files.rbegin(), files.rend());
  std::sort(directories.rbegin(), directories.rend());
  files_ = std::move(files);
  // The subdirectories are appended last, so the just-read directory's subdirectories come off the
  // stack before directories left pending from higher up.
  pending_.insert(pending_.end(), directories.begin(), directories.end());
}

bool FileWalk::Next(std::string& path) {
  // Loops past directories that are skipped or hold no matching files.
  while (files_.empty()) {
    if (pending_.empty()) return false;
    std::string directory = std::move(pending_.back());
    pending_.pop_back();
    Read(directory);
  }
  path = std::move(files_.back());
  files_.pop_back();
  return true;
}

}  // namespace mirel
