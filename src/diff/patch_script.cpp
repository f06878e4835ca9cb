/*
 * Writes and reads the checksum trailer of patch scripts, and applies a patch. Applying reads the
 * script and the source whole, checks the source checksum (asking whether to go on), applies the
 * edit script in memory, checks the result checksum, and only then replaces the result file. Every
 * failure shows a message and returns 0.
 */
#include "diff/patch_script.h"

#include <cstdlib>

#include "diff/apply_edit_script.h"
#include "diff/file_checksum.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

constexpr unsigned kReadError = 141;     // "File read or write error."
constexpr unsigned kCannotWrite = 1154;  // "Impossible to open %s for writing!"
constexpr unsigned kSourceDiffers = 415;
constexpr unsigned kResultDiffers = 414;
constexpr unsigned kUnknownCommand = 72;

// The line that ends at `end` (exclusive, before its line feed).
std::string_view LineBefore(std::string_view text, size_t end) {
  // Searching back from end - 1 finds the line feed of the previous line. For example, in "ab\ncd"
  // with end 5 it finds position 2, so the line is "cd".
  size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  start = (start == std::string_view::npos || end == 0) ? 0 : start + 1;
  return text.substr(start, end - start);
}

}  // namespace

std::string PatchTrailer(std::uint32_t sourceSum, std::uint32_t resultSum) {
  return Format("@\n%10ld %10ld\n", static_cast<long>(sourceSum), static_cast<long>(resultSum));
}

PatchSums ReadPatchSums(std::string_view patch) {
  PatchSums sums;
  size_t end = patch.size();
  // Drops the final line feed, so the last line is the numbers line and not an empty one.
  if (end > 0 && patch[end - 1] == '\n') --end;
  std::string_view last = LineBefore(patch, end);
  size_t lastStart = end - last.size();
  // lastStart - 1 is the line feed that ends the line before; it must be exactly "@", and it needs
  // at least "@\n" of room.
  if (lastStart < 2 || LineBefore(patch, lastStart - 1) != "@") return sums;
  std::string numbers(last);
  char* rest = nullptr;
  long source = std::strtol(numbers.c_str(), &rest, 10);
  char* after = nullptr;
  long result = std::strtol(rest, &after, 10);
  // Unless a second number follows, both sums stay 0, so nothing is checked.
  if (after == rest) return sums;
  sums.source = source;
  sums.result = result;
  return sums;
}

int ApplyPatchScript(Host& host, const std::string& patch, const std::string& source,
                     const std::string& result) {
  std::optional<std::string> script = ReadFileBytes(patch), input = ReadFileBytes(source);
  if (!script || !input) {
    ErrorBox(host, kReadError);
    return 0;
  }
  PatchSums sums = ReadPatchSums(*script);
  // A zero source sum skips the check; on a mismatch, the user may still go on.
  if (sums.source != 0 && sums.source != static_cast<long>(Checksum(*input)) &&
      !AskYesNo(host, kSourceDiffers))
    return 0;
  std::string output;
  ApplyOutcome outcome = ApplyEditScript(*script, *input, output);
  if (!outcome.ok()) {
    // Unknown commands name the offending letter.
    ErrorBox(host, outcome.message == kUnknownCommand ? FormatText(kUnknownCommand, outcome.letter)
                                                      : std::string(Text(outcome.message)));
    return 0;
  }
  // A result that fails its check is never written: the result may be the source itself.
  if (sums.result != 0 && sums.result != static_cast<long>(Checksum(output))) {
    ErrorBox(host, kResultDiffers);
    return 0;
  }
  if (!ReplaceFileBytes(result, output)) {
    ErrorBox(host, FormatText(kCannotWrite, result.c_str()));
    return 0;
  }
  return 1;
}

}  // namespace mirel
