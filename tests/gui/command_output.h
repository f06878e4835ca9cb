#pragma once
// What a shell command prints, for checking files with command-line tools (pdftotext, pdfinfo).
#include <cstdio>
#include <string>

namespace mirel {

inline std::string CommandOutput(const std::string& command) {
  std::string out;
  if (std::FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    ::pclose(pipe);
  }
  return out;
}

}  // namespace mirel
