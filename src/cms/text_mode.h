#pragma once
// CMS files keep CR LF line ends on disk on every platform (a CMS directory may be shared);
// in memory a line end is one LF, as a text-mode stream would give it.
#include <string>
#include <string_view>

namespace mirel {

// CR LF becomes LF; any other byte, a lone CR included, stays.
std::string FromDiskText(std::string_view disk);
// LF becomes CR LF. The exact inverse of FromDiskText, so any content survives the round trip.
std::string ToDiskText(std::string_view text);

}  // namespace mirel
