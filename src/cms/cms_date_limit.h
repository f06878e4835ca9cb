#pragma once
// Date limits typed into the CMS dialogs as year, month and day fields.
#include <optional>
#include <string>

namespace mirel {

class CmsReport;

// The CMS date at the start of that day. A two-digit year is 19xx; a four-digit one is taken
// as it is, so that dates of this century can be given. An empty month or day counts as 01.
// An empty year: no limit. Anything else ends the operation with 217.
std::optional<std::string> DateLimit(CmsReport& report, const std::string& year,
                                     const std::string& month, const std::string& day);

}  // namespace mirel
