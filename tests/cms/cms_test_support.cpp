#include "cms_test_support.h"

#include "cms/file_bytes.h"
#include "cms/text_mode.h"
#include "shell/catalogue.h"

namespace mirel::test {

std::string Fixture(const std::string& name) {
  auto bytes = ReadFileBytes(std::string(MIREL_FIXTURES) + "/cms/" + name);
  return bytes ? *bytes : std::string();
}

std::string Disk(const std::string& text) { return ToDiskText(text); }

int TrivialMaker(const std::vector<std::string>& from, const std::vector<std::string>& to,
                 std::string& script) {
  script.clear();
  if (from == to) return 0;
  if (!from.empty()) script += Format("d1 %zu\n", from.size());
  if (!to.empty()) script += Format("a%zu %zu\n", from.size(), to.size());
  for (const auto& line : to) script += line;
  return 1;
}

}  // namespace mirel::test
