#pragma once
// The resource compiler's diagnostics as the IDE reads them:
// "<file>(<line>) : error RC<nnnn> : <text>" (or "warning").
#include <string>
#include <string_view>

namespace mirel::votsys {

// Translates what the preprocessor (gcc -E) or windres wrote. A message without a line (a
// resource file that cannot be opened) is put on the line of rc_file that names the quoted
// file, else on line 1. rc_text is the script's text.
std::string TranslateResourceMessages(std::string_view text, const std::string& rc_file,
                                      std::string_view rc_text);

}  // namespace mirel::votsys
