// mirelc strings: the string-table command on a file, without its form: the table files are
// written and the literals replaced in the source, which is saved as the editor saves it.
#include <iostream>
#include <memory>

#include "app/mirelc_commands.h"
#include "editor/document_file.h"
#include "editor/document_save.h"
#include "language/string_table_command.h"
#include "language/string_table_extract.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

int StringsUsage() {
  std::cerr << "usage: mirelc strings FILE --rc|--table [--symbolic] [--prefix P]\n"
               "                      [--function NAME|--index] [--out BASE]\n";
  return 2;
}

// "--name=value", or "--name" taking the next of the arguments after FILE, in the order the
// flags were given.
bool TakeValue(const McOptions& o, const std::string& flag, const char* name, std::size_t& next,
               std::string& value) {
  std::string prefix = std::string(name) + "=";
  if (flag.rfind(prefix, 0) == 0) {
    value = flag.substr(prefix.size());
    return true;
  }
  if (flag != name || next >= o.args.size()) return false;
  value = o.args[next++];
  return true;
}

}  // namespace

int StringsCommand(Host& host, const McOptions& o) {
  if (o.args.empty()) return StringsUsage();
  StringTableOptions options;
  std::size_t next = 1;  // the arguments after FILE are the values of flags without "="
  int kinds = 0;
  StringTableKind kind = StringTableKind::Resource;
  for (const auto& f : o.flags) {
    std::string function;
    if (f == "--rc") {
      kind = StringTableKind::Resource;
      ++kinds;
    } else if (f == "--table") {
      kind = StringTableKind::CArray;
      ++kinds;
    } else if (f == "--symbolic") {
      options.bits |= kStringSymbolic;
    } else if (f == "--index") {
      options.bits = (options.bits & ~kStringFunctionStyle) | kStringTableStyle;
    } else if (TakeValue(o, f, "--function", next, function)) {
      options.function = function;
    } else if (!TakeValue(o, f, "--prefix", next, options.prefix) &&
               !TakeValue(o, f, "--out", next, options.outputFile)) {
      return StringsUsage();
    }
  }
  if (kinds != 1 || next != o.args.size()) return StringsUsage();

  const std::string& path = o.args[0];
  BlockAllocator allocator(&host);
  EditorContext ctx(host, allocator);
  ctx.editorFlags = 0;
  auto doc = std::make_unique<Document>(allocator, path);
  ReadOutcome read = ReadFileIntoDocument(ctx, *doc, path);
  if (read.status == kFileOpenFailed || read.status == kFileFailed ||
      read.status == kFileNoMemory) {
    std::cerr << "mirelc strings: cannot read " << path << "\n";
    return 2;
  }
  std::vector<StringEntry> entries;
  if (!ExtractStrings(host, path, doc->Lines(), options.prefix, entries)) return 1;
  if (entries.empty()) {
    InfoBox(host, FormatText(4044, path.c_str()));
    return 1;
  }
  if (!GenerateStringTable(host, *doc, entries, options, kind)) return 1;
  if (WriteDocument(ctx, *doc, path) != kFileOk) return 1;
  std::cout << entries.size() << " strings\n";
  return 0;
}

}  // namespace mirel
