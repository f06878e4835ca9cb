#pragma once
// Before an operation writes a CMS file anew it reads the whole old one: a truncated or changed
// archive is refused, so its damage is never copied into the new file.
namespace mirel {

class CmsReader;

// The reader stands after the revision records. Reads the description and every text section
// to the end of the file and checks that each live revision has exactly one section, after the
// section of the revision its script refers to, that every string is closed, and that every
// edit script fits the line count of the text it applies to. Ends the operation with a message
// naming the damage; otherwise the reader stands where it stood.
void CheckWholeArchive(CmsReader& reader);

}  // namespace mirel
