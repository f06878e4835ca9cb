#pragma once
// Find in files: a text, several words or an expression looked for line by line in the files
// that match some masks in a directory; every matching line is one hit.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "editor/regex.h"
#include "platform/host.h"

namespace mirel {

// Option bits of a request (kept in the settings as Grep).
enum GrepOption : std::uint16_t {
  kGrepCaseSensitive = 2,
  kGrepRegex = 0x40,
  kGrepWholeWords = 0x80,
  kGrepSeveralWords = 0x100,
};

struct FindRequest {
  std::uint16_t options = 0;
  std::string expression;
  std::string directory;
  std::string masks = "*.c *.h";
  bool subdirectories = false;
  // Subdirectories that hold CMS files (named "CMS", or with an operation log) are passed by.
  bool skipCmsDirectories = false;

  bool Has(std::uint16_t bit) const { return (options & bit) != 0; }
};

struct SearchHit {
  std::string file;  // full path
  int line = 0;      // from 1
  std::string text;  // as it is in the file (without its line end)
};

// Decides whether a line matches a request.
class GrepMatcher {
 public:
  // False after an expression failed to compile (its error shown) or when there is nothing to
  // look for.
  bool Prepare(Host& host, const FindRequest& request);

  // Every matching line of text (whole lines, "\n" between them; a "\r" before it is not part
  // of the line), with its number counted from firstLine.
  void Scan(std::string_view text, int firstLine, const std::function<void(int, std::string_view)>& hit);
  // One line, folded already when the case is ignored.
  bool LineMatches(std::string_view line) const;

 private:
  bool WordAt(std::string_view line, std::size_t at, std::size_t length) const;
  bool Contains(std::string_view line, const std::string& word) const;

  bool fold_ = false;
  bool whole_ = false;
  std::vector<std::string> words_;  // one unless several words were asked for
  std::optional<Regex> regex_;
  // What every matching line contains, to skip the others without looking at them.
  std::string needle_;
  std::string folded_;  // scratch: the upper-cased text
};

// Searches a file whole, however long it and its lines are; false when it cannot be read. The
// buffer is scratch space that one search reuses from file to file.
bool SearchFile(GrepMatcher& matcher, const std::string& path, std::vector<SearchHit>& hits, std::string& buffer);

}  // namespace mirel
