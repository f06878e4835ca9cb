#pragma once
// Deleting revisions: they are marked, and the text sections that referred to them are
// recomputed so that every other revision rebuilds to the same text as before.
#include <optional>
#include <string>
#include <vector>

#include "cms/edit_script.h"

namespace mirel {

class CmsReader;

// The reader stands after the revision records. requests: revisions as typed (a branch
// number names its last revision); all: every revision, after question 103. Ends the operation
// with 124, 125, 91, 88, 89, 81, 82, 207 or 221; shows 90 for each deleted revision. Returns the
// new CMS file's text (LF line ends), or nothing when nothing was deleted (222 shown, or the
// question answered No).
std::optional<std::string> DeleteRevisions(CmsReader& reader,
                                           const std::vector<std::string>& requests, bool all,
                                           const EditScriptMaker& maker);

}  // namespace mirel
