#include "project/diagnostics_wrap.h"

namespace mirel {
namespace {

// Lines are never cut shorter than this; a split looks back at most this far for a blank or "(".
constexpr size_t kShortest = 30;
constexpr size_t kLookBack = 15;

}  // namespace

std::vector<std::string> WrapLine(std::string_view line, int available,
                                  const std::function<int(std::string_view)>& width) {
  std::vector<std::string> parts;
  std::string rest(line);
  while (available > 0 && width(rest) >= available) {
    size_t fit = rest.size();
    while (fit > kShortest && width(std::string_view(rest).substr(0, fit)) >= available) --fit;
    if (fit <= kShortest) break;
    size_t split = fit;
    for (size_t i = fit; i-- > kShortest + 1;)
      if (rest[i] == ' ' || rest[i] == '(') {
        if (fit - i < kLookBack) split = i;
        break;
      }
    // The blank or "(" starts the next part, so joining the parts gives the line back.
    parts.push_back(rest.substr(0, split));
    rest = std::string(kContinuation) + rest.substr(split);
  }
  parts.push_back(std::move(rest));
  return parts;
}

void AppendWrapped(Host& host, std::string_view line) {
  auto width = [&host](std::string_view text) { return host.OutputTextWidth(text); };
  for (const auto& part : WrapLine(line, host.OutputAvailableWidth(), width))
    host.OutputAppend(part);
}

std::string JoinWrapped(const std::vector<std::string>& lines, int index, int* first) {
  while (index > 0 && lines[index].starts_with(kContinuation)) --index;
  if (first) *first = index;
  std::string joined = lines[index];
  for (size_t i = index + 1; i < lines.size() && lines[i].starts_with(kContinuation); ++i)
    joined += lines[i].substr(kContinuation.size());
  return joined;
}

}  // namespace mirel
