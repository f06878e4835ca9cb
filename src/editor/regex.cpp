/*
 * Turns regex compile errors into the text shown to the user, and wraps compiling and one-line
 * searching for the editor so that failures appear in an error box. A caller compiles once with
 * CompileExpression and then passes the result, or null, to MatchInLine for each line.
 */
#include "editor/regex.h"

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

std::string RegexErrorText(RegexError error) {
  switch (error) {
    case RegexError::kNone: return "";
    case RegexError::kBadExpression: return Text(4553);
    case RegexError::kTooManyGroups: return Text(4554);
    case RegexError::kMismatchedParens: return Text(4555);
    // The catalogue text names both operators; the one the user wrote is named instead.
    case RegexError::kEmptyStarOperand:
    case RegexError::kEmptyPlusOperand: {
      std::string text = Text(4556);
      // Only the first "+?" in the catalogue text is replaced; a text without it is returned as it
      // is.
      std::size_t both = text.find("+?");
      if (both != std::string::npos)
        text.replace(both, 2, error == RegexError::kEmptyStarOperand ? "*" : "+");
      return text;
    }
    case RegexError::kInvalidRange: return Text(4557);
    case RegexError::kTrailingBackslash: return Text(4558);
    case RegexError::kNothingToRepeat: return "?*+ followed by nothing";
    // The catalogue has no text for this case; say what is wrong in the same style.
    case RegexError::kUnclosedSet: return "Missing ] in reg exp";
    case RegexError::kTooLong:
      // With the limit of 32767 the message reads "... would pass 32766 bytes".
      return std::string(Text(4553)) + ": too long, its compiled form would pass " +
             std::to_string(kRegexProgramLimit - 1) + " bytes";
  }
  // Reached only for a value outside the listed enumerators, which falls back to the generic text.
  return Text(4553);
}

std::size_t Regex::programBytes() const {
  // Counts only instructions and character sets, which is what Run checks against
  // kRegexProgramLimit; the memo table and the literal are left out.
  return program_.size() * sizeof(Inst) + sets_.size() * sizeof(CharSet);
}

std::optional<Regex> CompileExpression(Host& host, std::string_view pattern) {
  RegexError error;
  std::optional<Regex> regex = Regex::Compile(pattern, &error);
  if (!regex) ErrorBox(host, RegexErrorText(error));
  return regex;
}

int MatchInLine(Host& host, const Regex* regex, std::string_view text, int* length) {
  *length = 0;
  if (!regex) {
    ErrorBox(host, 4553);
    return -1;
  }
  RegexMatch match;
  // The search starts at offset 0 with the default tuning, and kTooComplex is treated like no
  // match, so *length stays 0.
  if (regex->Search(text, 0, &match) != RegexResult::kMatch) return -1;
  *length = match.length;
  return match.offset;
}

}  // namespace mirel
