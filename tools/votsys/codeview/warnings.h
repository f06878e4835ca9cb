#pragma once
// What votcv leaves out of the CodeView information, said in the compiler's own line format so
// that the IDE's build output takes the user to the declaration.
#include <cstdio>
#include <string>

namespace mirel::votsys::cv {

class Warnings {
 public:
  void At(const std::string& file, unsigned line, const std::string& text) {
    if (file.empty()) return General(text);
    std::fprintf(stderr, "Warning %s: %u  %s\n", file.c_str(), line, text.c_str());
    ++count_;
  }
  void General(const std::string& text) {
    std::fprintf(stderr, "Warning votcv: %s\n", text.c_str());
    ++count_;
  }
  int count() const { return count_; }

 private:
  int count_ = 0;
};

}  // namespace mirel::votsys::cv
