#pragma once
// The files the string-table command writes: a resource script with an optional header of
// symbolic names, or a C array. A file that starts with the marker is extended, not replaced.
#include <string>
#include <vector>

#include "language/string_table_entry.h"
#include "platform/host.h"

namespace mirel {

// The output name up to the first "." of its file name, with the extension given (".rc").
std::string OutputNameWith(const std::string& output, const char* extension);

// The STRINGTABLE script (and, with symbolic names, the header of their numbers). 1 when both
// were written; 0 after a message.
int WriteResourceScript(Host& host, const std::string& output, const std::string& sourceName,
                        const std::vector<StringEntry>& entries, bool symbolic);

// The C array in the output file. Appending to a table of earlier sources numbers the entries
// on after the strings already there. 0 when the user declined or writing failed.
int WriteCArray(Host& host, const std::string& output, const std::string& sourceName,
                const StringTableOptions& options, std::vector<StringEntry>& entries);

}  // namespace mirel
