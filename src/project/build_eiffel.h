#pragma once
// The Eiffel compiler of Eiffel projects: its command line from the project's EiffelFlags, and
// the "Small Eiffel configuration" page that sets them.
#include <string>

#include "platform/form.h"

namespace mirel {

// The default EiffelFlags of a new Eiffel build: "all_check" and "g2 -no_strip".
inline constexpr int kDefaultEiffelFlags = 0x10040;

// "compile" (whatever program of that name is on PATH) with the switches of the set bits.
std::string EiffelCompilerCommandLine(int eiffelFlags, const std::string& makeDir,
                                      const std::string& exe, const std::string& rootClass);
// One check box per switch, ids from kEiffelFirstSwitch in bit order.
inline constexpr int kEiffelFirstSwitch = 300;
Form EiffelConfigurationPage(int eiffelFlags);
int EiffelFlagsFromPage(const Form& page);

}  // namespace mirel
