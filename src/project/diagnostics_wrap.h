#pragma once
// Long output lines are split to the output list's width; every part after the first starts
// with " + " so that a double click on any part finds the whole line again.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"

namespace mirel {

inline constexpr std::string_view kContinuation = " + ";

// The parts of line for a list where a text fits when its width is below available.
std::vector<std::string> WrapLine(std::string_view line, int available,
                                  const std::function<int(std::string_view)>& width);
// Appends line to the host's output list, wrapped to its width.
void AppendWrapped(Host& host, std::string_view line);
// The line that starts at index (moved up to the first part of its group) with every following
// " + " part joined to it without the prefix; first receives the index of the first part.
std::string JoinWrapped(const std::vector<std::string>& lines, int index, int* first = nullptr);

}  // namespace mirel
