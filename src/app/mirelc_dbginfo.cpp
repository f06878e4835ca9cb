// mirelc dbginfo: the debug tables of an executable (and DLLs) as the debugger reads them.
#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <vector>

#include "app/mirelc_commands.h"
#include "debugger/dbginfo.h"

namespace mirel {

namespace {

using namespace debugger;

// The names are indexed by distance from kRegEax, so they depend on kRegEax through kRegEdi being
// consecutive in this order: kRegEax + 3 gives "ebx". Any number outside that range gives nullptr,
// and PrintModule then prints "register N" instead.
const char* RegisterName(int32_t number) {
  static const char* const kNames[] = {"eax", "ecx", "edx", "ebx", "esp", "ebp", "esi", "edi"};
  return number >= kRegEax && number <= kRegEdi ? kNames[number - kRegEax] : nullptr;
}

// Sixteen characters hold "0x", up to eight hex digits and the terminator. No leading zeros are
// added, so 31 prints as 0x1f.
std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%" PRIx32, v);
  return text;
}

// The symbols of a table, by name.
std::vector<const SymbolRecord*> Sorted(const SymbolTable* table) {
  // A null table yields an empty list. std::sort is not stable, so symbols with equal names come
  // out in no fixed order.
  std::vector<const SymbolRecord*> out;
  if (table) table->ForEach([&](const SymbolRecord& s) { out.push_back(&s); });
  std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
  return out;
}

void PrintSymbols(const char* kind, const SymbolTable* table, const char* indent) {
  for (const SymbolRecord* s : Sorted(table)) {
    // A string constant that is not a function prints its text in quotes. Every other symbol
    // prints its address and type index.
    if (s->typeIndex == kStringConstantType && !s->function)
      std::printf("%s%s %s \"%s\"\n", indent, kind, s->name.c_str(), s->text.c_str());
    else
      std::printf("%s%s %s %s type %s\n", indent, kind, s->name.c_str(), Hex(s->address).c_str(),
                  Hex(s->typeIndex).c_str());
  }
}

void PrintModule(const ModuleRecord& m) {
  std::printf("module %d %s %s %s\n", m.number, m.name.c_str(), Hex(m.codeStart).c_str(),
              Hex(m.codeEnd).c_str());
  for (const auto& file : m.sourceFiles) {
    std::printf("  file %s\n", file.name.c_str());
    for (const auto& range : file.ranges) {
      std::printf("    range %s %s\n", Hex(range.start).c_str(), Hex(range.end).c_str());
      // The index e walks the addresses and the lines of the range together, pairing each line
      // with the address at the same position.
      for (size_t e = 0; e < range.addresses.size(); ++e)
        std::printf("      line %u %s\n", range.lines[e], Hex(range.addresses[e]).c_str());
    }
  }
  for (const auto& f : m.functions) {
    std::printf("  function %s %s %s body %s epilogue %s kind %s\n", f->name.c_str(),
                Hex(f->start).c_str(), Hex(f->end).c_str(), Hex(f->afterPrologue).c_str(),
                Hex(f->epilogue).c_str(), Hex(f->kind).c_str());
    // A local lives either in a register, printed by name, or at a signed offset from ebp. A value
    // of -8 prints "ebp-8" because to_string supplies the minus sign, and 12 prints "ebp+12".
    for (const auto& local : f->locals) {
      std::string where;
      if (local.InRegister()) {
        const char* name = RegisterName(local.value);
        where = name ? name : "register " + std::to_string(local.value);
      } else {
        where = "ebp" + std::string(local.value < 0 ? "" : "+") + std::to_string(local.value);
      }
      std::printf("    local %s %s type %s\n", local.name.c_str(), where.c_str(),
                  Hex(local.typeIndex).c_str());
    }
  }
  PrintSymbols("static", m.statics.get(), "  ");
  PrintSymbols("constant", m.constants.get(), "  ");
}

// Any leaf not listed here, including member and enumerator leaves, prints the generic word
// "leaf".
const char* LeafName(uint16_t leaf) {
  switch (leaf) {
    case kLeafPointer: return "pointer";
    case kLeafArray: return "array";
    case kLeafStructure: return "structure";
    case kLeafUnion: return "union";
    case kLeafEnumeration: return "enumeration";
    case kLeafProcedure: return "procedure";
    case kLeafFieldList: return "fieldlist";
    case kLeafBitfield: return "bitfield";
    case kLeafArgumentList: return "arglist";
    default: return "leaf";
  }
}

// The entries of a field list: members, and enumerators (value leaf, name, aligned to 4).
void PrintFields(ByteSpan record, const char* indent) {
  // Entries begin after the record's first four bytes. PrintTypes reads the leaf of the record
  // from offset 2 of those bytes.
  uint64_t at = 4;
  while (record.Has(at, 2)) {
    const uint16_t leaf = record.U16(at);
    if (leaf == kLeafEnumerator) {
      // The enumerator's value leaf starts four bytes into the entry, after the enumerator leaf
      // and the two bytes that follow it.
      auto value = ReadNumericLeaf(record, at + 4);
      std::string name;
      // The first entry that fails to parse ends the listing, so the entries after it are not
      // printed.
      if (!value || !CountedAt(record, value->end, name)) return;
      std::printf("%s    enumerator %s %" PRId64 "\n", indent, name.c_str(), value->value);
      // The name is a one-byte count followed by its characters, and the next entry starts at the
      // next multiple of 4. With value->end 8, "RED" ends at 12 and 8+1+3+3=15 rounds down to 12.
      // "BLUE" gives 16.
      at = (value->end + 1 + name.size() + 3) / 4 * 4;
      continue;
    }
    auto entry = ReadFieldEntry(record, at);
    if (!entry) return;
    std::printf("%s    member %s type %s offset %u\n", indent, entry->name.c_str(),
                Hex(entry->type).c_str(), entry->offset);
    at = entry->next;
  }
}

void PrintTypes(const TypeTable& types, const char* indent) {
  for (uint32_t i = 0; i < types.Count(); ++i) {
    // Record indices start at kFirstRecordIndex, so the i-th record of the table has index
    // kFirstRecordIndex + i.
    const uint16_t index = static_cast<uint16_t>(kFirstRecordIndex + i);
    ByteSpan record = types.Record(index);
    const uint16_t leaf = record.U16(2);
    const std::string name = types.NameOf(index);
    std::printf("%stype %s %s %s%s%s size %u", indent, Hex(index).c_str(), Hex(leaf).c_str(),
                LeafName(leaf), name.empty() ? "" : " ", name.c_str(), types.SizeOf(index));
    switch (leaf) {
      // The extra field of each leaf sits at a fixed offset in the record: the pointee at 6, the
      // array element at 4, the field list at 6 for structures and unions and at 8 for
      // enumerations, and the return type at 4. A bitfield holds its width byte at 4, its position
      // byte at 5 and its base type at 6.
      case kLeafPointer: std::printf(" to %s", Hex(record.U16(6)).c_str()); break;
      case kLeafArray: std::printf(" of %s", Hex(record.U16(4)).c_str()); break;
      case kLeafStructure:
      case kLeafUnion: std::printf(" fields %s", Hex(record.U16(6)).c_str()); break;
      case kLeafEnumeration: std::printf(" fields %s", Hex(record.U16(8)).c_str()); break;
      case kLeafProcedure: std::printf(" returns %s", Hex(record.U16(4)).c_str()); break;
      case kLeafBitfield:
        std::printf(" bits %u at %u of %s", record.U8(4), record.U8(5), Hex(record.U16(6)).c_str());
        break;
    }
    std::printf("\n");
    // Only field lists get their entries listed, each under its own type line.
    if (leaf == kLeafFieldList) PrintFields(record, indent);
  }
}

// The base an image was linked for: where a program without relocations is loaded.
uint32_t LinkedBase(const ImageFile* file) {
  // With a null file the headers are not read, and imageBase stays as ImageInfo constructs it.
  ImageInfo info;
  if (file) ReadPeHeaders(file->Bytes(), 0, info);
  return info.imageBase;
}

}  // namespace

int DbginfoCommand(Host& host, const McOptions& o) {
  // Extra arguments are accepted only when the exact flag "--dll" is present. "dbginfo a.exe
  // b.dll" alone prints the usage and returns 2.
  if (o.args.empty() || (o.args.size() > 1 && !o.Has("--dll"))) {
    std::fprintf(stderr, "usage: mirelc dbginfo EXE [--dll DLL...]\n");
    return 2;
  }
  const std::string& exe = o.args[0];
  ImageFile::Failure failure;
  // If the executable cannot be opened, file is null and LoadImage is given the path to open
  // itself. The base then comes from a default ImageInfo.
  auto file = ImageFile::Open(exe, failure);
  const uint32_t base = LinkedBase(file.get());
  DebugInfo info(host);
  // The opened file is moved into info, so from here on its bytes are reached only through
  // info.FileBytes().
  if (!(file ? info.LoadImage(std::move(file), exe, base) : info.LoadImage(exe, base))) return 1;
  // The debuggee's memory as the loader lays the image out, before it binds the imports.
  info.ResolveImportStubs([&](uint32_t address, void* buffer, size_t size) {
    // Subtracting the linked base turns a virtual address into an RVA: base 0x400000 and address
    // 0x401234 give 0x1234. FileOffsetOfRva then maps that RVA to a file position. An RVA with no
    // file offset, or a read running past the file, reports failure.
    auto offset = info.Image().FileOffsetOfRva(address - base);
    if (!offset || !info.FileBytes().Has(*offset, size)) return false;
    std::memcpy(buffer, info.FileBytes().data() + *offset, size);
    return true;
  });
  const ImageInfo& image = info.Image();
  // The entry address is the load base plus the entry RVA.
  std::printf("image %s base %s code %s %s data %s %s entry %s %s%s\n", exe.c_str(),
              Hex(image.loadBase).c_str(), Hex(image.codeBase).c_str(), Hex(image.codeEnd).c_str(),
              Hex(image.dataStart).c_str(), Hex(image.dataEnd).c_str(),
              Hex(image.loadBase + image.entryRva).c_str(), image.console ? "console" : "windows",
              image.codeView ? "" : " (no CodeView)");
  // Each DLL is opened here only to read its linked base. The handle is released at the end of
  // each pass, and LoadDll works from the path.
  for (size_t i = 1; i < o.args.size(); ++i) {
    auto dll = ImageFile::Open(o.args[i], failure);
    const uint32_t dllBase = LinkedBase(dll.get());
    const int modules = info.LoadDll(o.args[i], dllBase);
    // A DLL that fails to load ends the command with 1, after the image line and any earlier DLL
    // lines have been printed.
    if (modules < 0) return 1;
    std::printf("dll %s base %s: %d modules\n", o.args[i].c_str(), Hex(dllBase).c_str(), modules);
  }
  // The module printed is the one info.Scope() reports after the entry lookup.
  if (auto entry = info.FindEntryFunction())
    std::printf("entry function %s %s module %d\n", info.NameOfAddress(entry->address).c_str(),
                Hex(entry->address).c_str(), info.Scope().module);
  // Module 0 is skipped, and listing starts from the second module.
  for (size_t m = 1; m < info.Modules().size(); ++m) PrintModule(info.Modules()[m]);
  PrintSymbols("global", &info.Globals(), "");
  PrintTypes(info.Types(), "");
  for (const auto& dll : info.Dlls()) {
    std::printf("dll %s %s %s\n", dll->name.c_str(), Hex(dll->loadBase).c_str(),
                Hex(dll->end).c_str());
    // DLL globals and types are indented two spaces under their DLL line.
    PrintSymbols("global", &dll->image.globals, "  ");
    PrintTypes(dll->image.types, "  ");
  }
  for (const auto& import : info.Imports())
    std::printf("import %s %s slot %s stub %s\n", import.dll.c_str(), import.function.c_str(),
                Hex(import.slot).c_str(), Hex(import.stub).c_str());
  return 0;
}

}  // namespace mirel
