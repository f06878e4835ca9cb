#pragma once
// Which lines of a C source the preprocessor leaves out, found with the real preprocessor: every
// line is given a marker token that survives preprocessing only where the line is active.
#include <string>
#include <string_view>
#include <vector>

namespace mirel::votsys {

class IfdefProbe {
 public:
  explicit IfdefProbe(std::string_view source);

  // The source with the markers; preprocess it (with comments kept, -C) as the original file.
  const std::string& MarkedText() const { return marked_; }

  // The numbers (from 1) of the lines whose markers are missing from the preprocessed text.
  std::vector<int> InactiveLines(std::string_view preprocessed) const;

 private:
  std::string marked_;
  // For each line (index 0 is line 1), the line whose marker tells whether it is active: itself
  // for code, the first line of its directive, or for #elif, #else and #endif the #if line.
  std::vector<int> anchor_;
};

}  // namespace mirel::votsys
