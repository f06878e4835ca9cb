// Any bytes as the operation log: the viewer's selection, with and without filters, must end
// with a listing, never with a crash or a hang.
#include <cstdint>
#include <string>

#include "cms/cms_oplog_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  const std::string text(reinterpret_cast<const char*>(data), size);
  // Filters taken from the input itself, so that they meet what the log holds.
  std::string word = text.substr(0, text.find_first_of(" \n"));
  const OplogFilter filters[] = {{}, {word, "*", "*", "*"}, {"*", word, word, word}};
  for (const auto& filter : filters) SelectOperations(text, filter);
  return 0;
}
