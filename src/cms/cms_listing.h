#pragma once
// A CMS file's header and revision tree as text, for people and scripts.
#include <string>

#include "cms/cms_records.h"

namespace mirel {

class CmsReader;

// Reads every text section after the records (the reader stands at the description) and keeps
// each revision's log in its node.
void ReadAllLogs(CmsReader& reader);

// head, branch, access, symbols, locks, version, binary, then one block per revision in
// record order: number, date, author, state, branches, next, locker, log.
std::string RevisionTreeListing(const CmsHeader& header);

}  // namespace mirel
