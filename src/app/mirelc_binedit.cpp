// mirelc hexdump and mirelc struct: the binary editor's page and structure files in a console.
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <iostream>

#include "app/mirelc_commands.h"
#include "binedit/binary_view.h"
#include "binedit/structure_file.h"

namespace mirel {

namespace {
// The value of "--name=value" among the flags, or fallback.
std::string FlagValue(const McOptions& o, const std::string& name, const std::string& fallback) {
  for (const auto& f : o.flags)
    if (f.rfind(name + "=", 0) == 0) return f.substr(name.size() + 1);
  return fallback;
}
}  // namespace

int HexdumpCommand(Host& host, const McOptions& o) {
  if (o.args.size() != 1) {
    std::cerr << "usage: mirelc hexdump FILE [--rep=NAME] [--decimal] [--offset=N] [--rows=N]\n";
    return 2;
  }
  BinaryView view(host);
  if (!view.Open(o.args[0])) return 1;
  Representation rep;
  std::string repName = FlagValue(o, "--rep", "Hexa");
  if (!RepresentationByName(repName, rep)) {
    std::cerr << "mirelc: unknown representation " << repName << "\n";
    return 2;
  }
  view.SetRepresentation(rep);
  view.SetHexOffsets(!o.Has("--decimal"));
  if (!view.GoToText(FlagValue(o, "--offset", "0"), false)) return 1;
  std::string rows = FlagValue(o, "--rows", "");
  // Without --rows the whole rest of the file is shown, a page at a time.
  std::uint64_t left = UINT64_MAX;
  if (!rows.empty()) {
    char* end = nullptr;
    errno = 0;
    left = std::strtoull(rows.c_str(), &end, 10);
    // strtoull would take "-1" as the largest number.
    if (*end || !std::isdigit(static_cast<unsigned char>(rows[0])) || errno == ERANGE) {
      std::cerr << "mirelc: --rows wants a number of rows (0 or more)\n";
      return 2;
    }
  }
  for (;;) {
    auto page = view.Rows();
    for (const auto& r : page) {
      if (left-- == 0) return 0;
      std::cout << r.Text() << "\n";
    }
    std::uint64_t before = view.Offset();
    view.ScrollPages(1);
    if (view.Offset() == before || page.size() < static_cast<std::size_t>(view.RowsPerPage())) break;
  }
  return 0;
}

int StructCommand(Host& host, const McOptions& o) {
  if (o.args.empty() || o.args.size() > 2) {
    std::cerr << "usage: mirelc struct FILE.str [NAME]\n";
    return 2;
  }
  if (o.args.size() == 1) {
    auto names = ReadStructureList(host, o.args[0]);
    if (!names) return 1;
    for (const auto& n : *names) std::cout << StructureTitle(Structure{n, {}}) << "\n";
    return 0;
  }
  auto s = ReadStructure(host, o.args[0], o.args[1]);
  if (!s) return 1;
  std::cout << StructureText(*s);
  return 0;
}

}  // namespace mirel
