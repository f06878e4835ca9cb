#pragma once
// The grey lines of a C document: those the preprocessor leaves out, as the browse generator
// lists them, kept in each line's inactive bit until the next listing or a reload.
#include <string_view>
#include <vector>

#include "editor/document.h"

namespace mirel {

// Clears the inactive bit of every line.
void ClearInactiveLines(Document& doc);
// The line numbers (from 1) of a listing, one a line; other lines are passed over.
std::vector<int> ListedLineNumbers(std::string_view listing);
// Gives each listed line the inactive bit, and every line after it while the line before ends in
// a backslash, so that a continued directive turns grey as a whole.
void MarkInactiveLines(Document& doc, std::vector<int> numbers);

}  // namespace mirel
