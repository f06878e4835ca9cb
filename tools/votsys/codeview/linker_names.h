#pragma once
// The names the linker gave procedures (_main, _WinMain@16), found in the image's COFF symbols
// by address; DWARF knows only the plain C name.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "votsys/core/pe_image.h"

namespace mirel::votsys::cv {

class LinkerNames {
 public:
  // Reads the symbols while their values are still section-relative.
  explicit LinkerNames(const PeImage& image);
  // The symbol at the address whose name, without its leading _ or @ and its @n suffix, is
  // the plain name; else the plain name with an underscore, as the C compiler decorates it.
  std::string Of(std::uint32_t address, const std::string& plain) const;

 private:
  std::map<std::uint32_t, std::vector<std::string>> by_address_;
};

}  // namespace mirel::votsys::cv
