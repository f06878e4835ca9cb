/*
 * Support for the CMS tests: fixture bytes read from the fixtures tree (an empty string if the
 * file is missing), conversion to disk line ends, and an edit-script maker that swaps the whole
 * text.
 */
#include "cms_test_support.h"

#include "cms/text_mode.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"

namespace mirel::test {

std::string Fixture(const std::string& name) {
  auto bytes = ReadFileBytes(std::string(MIREL_FIXTURES) + "/cms/" + name);
  return bytes ? *bytes : std::string();
}

std::string Disk(const std::string& text) { return ToDiskText(text); }

int TrivialMaker(std::string_view from, std::string_view to, std::string& script) {
  script.clear();
  if (from == to) return 0;
  // Counts a last line that has no line end as well: "a\nb" gives 2, "a\n" gives 1, "" gives 0.
  auto count = [](std::string_view text) {
    size_t lines = 0;
    for (size_t i = 0; i < text.size(); ++i)
      if (text[i] == '\n' || i + 1 == text.size()) ++lines;
    return lines;
  };
  if (!from.empty()) script += Format("d1 %zu\n", count(from));
  if (!to.empty()) script += Format("a%zu %zu\n", count(from), count(to));
  script += to;
  return 1;
}

}  // namespace mirel::test
