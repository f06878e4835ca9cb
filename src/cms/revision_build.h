#pragma once
// Building a revision: the head's full text, then the edit script of every further revision of
// the path applied in turn, read from the text sections in file order.
#include <optional>
#include <string>
#include <vector>

#include "cms/cms_records.h"

namespace mirel {

class CmsReader;
class CmsReport;
class TempFiles;

struct BuiltRevision {
  std::string text;
  std::string log;  // the wanted (last) revision's log
};

// The reader stands after the description. Ends the operation with 158 or 154 (the caller's
// ids for a deletion: 81 and 82); a failed application was shown and gives nothing, so the
// caller reports 207. The sections after the wanted one are not read (in echo mode the caller
// copies them with CopyRest).
std::optional<BuiltRevision> BuildRevision(CmsReader& reader,
                                           const std::vector<RevisionNode*>& path,
                                           unsigned missingDelta = 158, unsigned missingText = 154);

// Writes a built text as it is to the named file, or, with no name, to a new temporary file
// that temps will delete. A file that cannot be made or written ends the operation with 102.
// Returns the file's name.
std::string WriteBuiltRevision(CmsReport& report, TempFiles& temps, const std::string& text,
                               const std::string& name = "");

}  // namespace mirel
