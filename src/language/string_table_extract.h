#pragma once
// Taking the string literals out of the functions of a C text.
#include <string>
#include <vector>

#include "language/metrics_lexer.h"
#include "language/string_table_entry.h"
#include "platform/host.h"

namespace mirel {

// The non-empty literals inside braces, outside aggregate initializers (those after "=" and
// "{"), in order of appearance, numbered from 0 with the prefix; a literal holding a NUL byte
// stays in the source, with a message. False after "%s: incorrect char
// constant line %d" (277) was shown for `name`.
bool ExtractStrings(Host& host, const std::string& name, const SourceLines& lines,
                    const std::string& prefix, std::vector<StringEntry>& entries);

}  // namespace mirel
