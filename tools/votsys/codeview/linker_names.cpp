/*
 * Maps each COFF symbol that has a section to its virtual address, so that Of can pick, at a
 * procedure's address, the decorated name that undecorates to DWARF's plain name.
 */
#include "votsys/codeview/linker_names.h"

namespace mirel::votsys::cv {
namespace {

// _f (cdecl), _f@8 (stdcall), @f@8 (fastcall): f.
std::string Undecorated(const std::string& name) {
  // "@f@8" loses its @ and is cut at the next @, giving "f".
  std::string plain = name.size() > 1 && (name[0] == '_' || name[0] == '@') ? name.substr(1) : name;
  std::size_t at = plain.find('@');
  return at == std::string::npos ? plain : plain.substr(0, at);
}

}  // namespace

LinkerNames::LinkerNames(const PeImage& image) {
  const auto& sections = image.sections();
  for (const CoffSymbol& symbol : image.Symbols()) {
    // Section numbers count from 1; zero, negative and out-of-range numbers are skipped.
    if (symbol.section < 1 || static_cast<std::size_t>(symbol.section) > sections.size()) continue;
    std::uint32_t address =
        image.image_base() + sections[symbol.section - 1].virtual_address + symbol.value;
    by_address_[address].push_back(symbol.name);
  }
}

std::string LinkerNames::Of(std::uint32_t address, const std::string& plain) const {
  auto found = by_address_.find(address);
  if (found != by_address_.end()) {
    for (const std::string& name : found->second)
      if (name != plain && Undecorated(name) == plain) return name;
  }
  return "_" + plain;
}

}  // namespace mirel::votsys::cv
