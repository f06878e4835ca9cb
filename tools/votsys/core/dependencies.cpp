#include "votsys/core/dependencies.h"

#include "platform/paths.h"

namespace mirel::votsys {

std::vector<std::string> ParseDependencyRule(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  auto finish = [&] {
    if (!word.empty()) words.push_back(word);
    word.clear();
  };
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (c == '\\' && (next == '\n' || next == '\r')) {  // a continued line
      finish();
      ++i;
      // A "\\\r\n" continuation skips both line-end characters.
      if (next == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (c == '\\' && (next == ' ' || next == '#')) {
      word += next;
      ++i;
    } else if (c == '$' && next == '$') {
      word += '$';
      ++i;
    } else if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      finish();
    } else {
      word += c;
    }
  }
  finish();
  // words: "target:", the source, then what it includes.
  std::vector<std::string> files;
  // Words 0 and 1 are the target and the source. "x.obj: x.c a.h \\\n b.h" yields the absolute
  // paths of a.h and b.h; with fewer than three words the result is empty.
  for (size_t i = 2; i < words.size(); ++i) files.push_back(AbsolutePath(words[i]));
  return files;
}

}  // namespace mirel::votsys
