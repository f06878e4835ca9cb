#pragma once
// gcc and ld speak "file:line: error: text"; the IDE reads the compiler system's own lines
// "Error <file>: <line>  <text>" and "Warning <file>: <line>  <text>" with full paths, and takes
// the symbol from the end of a line holding "undefined reference to".
#include <string>
#include <string_view>

namespace mirel::votsys {

// Translates what gcc wrote on its error output; lines it does not know pass unchanged, the
// context lines ("In function", "In file included from") are dropped. tool names messages that
// have no file ("Error vot: ...").
std::string TranslateCompilerMessages(std::string_view text, std::string_view tool);

// Translates what ld (through gcc) wrote; an undefined symbol is written without quotes and
// without the "_imp__" of a dllimport reference, last on its line.
std::string TranslateLinkerMessages(std::string_view text, std::string_view tool);

}  // namespace mirel::votsys
