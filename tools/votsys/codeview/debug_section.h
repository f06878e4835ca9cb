#pragma once
// Puts CodeView information into a linked image: a new ".debug" section holds the debug
// directory (a CodeView entry of type 2 and, for a DLL, a misc entry of type 4 with its name)
// and the data the entries point to; data directory 6 points to the directory. With
// directory_in_rdata the directory goes into the unused tail of ".rdata" instead. The COFF
// symbol values become RVAs on the way.
#include <cstdint>
#include <string>
#include <vector>

namespace mirel::votsys::cv {

struct DebugSectionResult {
  std::string error;    // "" on success
  std::string warning;  // "" unless something was done differently than asked
};

DebugSectionResult AddDebugSection(const std::string& path,
                                   const std::vector<std::uint8_t>& codeview,
                                   bool directory_in_rdata);

}  // namespace mirel::votsys::cv
