#pragma once
// The "ID..." command (1182): a C source gets the stamp line that the editor keeps dated on
// every save and that a put can read its keyword values from.
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

class Host;

// 3999 followed by 3997, or by 3998 when an id is given.
std::string CmsStampLine(const std::string& cmsFile, const std::string& date,
                         const std::string& id = "");
// The source with the stamp line as its first line; a stamp line already there is replaced, so
// the command can be run again to change the id.
std::string WithStampLine(std::string_view source, const std::string& line);
// The command's form, "ID": the id to put in the line (may be empty). Nothing when cancelled.
std::optional<std::string> AskStampId(Host& host);

}  // namespace mirel
