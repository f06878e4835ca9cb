#pragma once
// Compare (request): the comparison of two files as the Diff/Merge command, CMS and the patch
// scripts ask for it.
#include <string>

#include "diff/diff_request.h"
#include "diff/text_lines.h"
#include "platform/host.h"

namespace mirel {

// Two files read for a comparison; the line views point into the bytes held here.
class FilePair {
 public:
  FilePair() = default;
  FilePair(const FilePair&) = delete;
  FilePair& operator=(const FilePair&) = delete;
  // False when either file cannot be read (a directory cannot).
  bool Load(const std::string& name1, const std::string& name2);
  const TextLines& Lines1() const { return lines1_; }
  const TextLines& Lines2() const { return lines2_; }
  const std::string& Bytes1() const { return bytes1_; }
  const std::string& Bytes2() const { return bytes2_; }

 private:
  std::string bytes1_, bytes2_;
  TextLines lines1_, lines2_;
};

// Adds to each change the texts the options ask for: its inserted lines, its commands.
void DescribeChanges(std::vector<ChangeRecord>& changes, const TextLines& file2,
                     const DiffOptions& options);

// 0 identical, 1 different (the edit script or patch script is written to request.output, or
// request.changes is filled), 2 when a file cannot be read or the output cannot be created,
// -1 after an internal error (shown).
int Compare(DiffRequest& request, Host& host);

}  // namespace mirel
