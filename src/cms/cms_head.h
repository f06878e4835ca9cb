#pragma once
// The head revision of a CMS file read from its first bytes, without parsing the file: enough
// for listing a whole project.
#include <optional>
#include <string>

namespace mirel {

class CmsReport;

// Nothing when the file cannot be read; 225 (a warning) when no "Head" follows the signature.
std::optional<std::string> ReadHeadQuickly(CmsReport& report, const std::string& cmsFile);

}  // namespace mirel
