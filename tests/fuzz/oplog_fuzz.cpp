// Any bytes as an operation log: the viewer, with and without filters, shows what it can parse
// and skips the rest; any bytes as a log line are written back as one line.
#include <cstdint>
#include <string>

#include "cms/cms_oplog.h"
#include "cms/cms_oplog_view.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace mirel;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const OplogView all = SelectOperations(bytes, {});
  const OplogView some = SelectOperations(bytes, {"g", "joe", "main.c", "2024"});
  if (some.rows.size() > all.rows.size()) __builtin_trap();
  const std::string line = EscapeLogText(bytes, false);
  for (char c : line)
    if (c == '\n' || c == '\r') __builtin_trap();
  return 0;
}
