#pragma once
// The CodeView 4 area of an image: the "NB09" signature, the subsections (per module 0x120
// module, 0x125 aligned symbols, 0x127 source lines; then 0x129 global symbols, 0x12B global
// types, 0x134 static symbols) and their directory. Offsets inside it count from its start, so
// it can go anywhere in the file.
#include <cstdint>
#include <vector>

#include "votsys/codeview/program.h"
#include "votsys/core/pe_image.h"

namespace mirel::votsys::cv {

std::vector<std::uint8_t> WriteCodeView(const Program& program, const PeImage& image);

}  // namespace mirel::votsys::cv
