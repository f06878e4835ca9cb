#pragma once
// Where CMS files live and what they are called: the CMS file of main.c is main.c in the
// project's CMS directory.
#include <optional>
#include <string>
#include <string_view>

namespace mirel {

class CmsReport;

// The default CMS directory of a working directory ("%s\CMS" with our separator).
std::string DefaultCmsDirectory(const std::string& workingDirectory);

// The CMS file of a working file. Ends the operation with 58 ("$" in the name), 62 (a
// backslash) or 233 (the CMS directory is the working file's own directory); shows 63 and
// gives nothing for a directory, which is skipped.
std::optional<std::string> CmsFilePath(CmsReport& report, const std::string& cmsDirectory,
                                       const std::string& workingFile);

// Before a CMS file is created: asks 9 when the directory is missing and creates it on Yes.
// False when the user said No; a failed creation ends the operation.
bool EnsureCmsDirectory(CmsReport& report, const std::string& cmsDirectory);

// The semaphore file of a CMS file: _name.ext_ beside it, or an 8.3 name when the long one
// cannot be had within 255 bytes.
std::string SemaphoreFilePath(const std::string& cmsFile);

// A user-supplied user, state or symbolic name: shows 170 or 169 and returns false when it is
// no identifier.
bool CheckIdentifier(CmsReport& report, const std::string& name);

}  // namespace mirel
