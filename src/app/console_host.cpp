/*
 * Serves the core's host calls on a console: messages and status lines go to standard error, and
 * questions are answered by a fixed policy or read as a line from standard input when the policy
 * asks the terminal and that input is one. An error box sets a flag for the caller to read
 * afterwards.
 */
#include "app/console_host.h"

#include <unistd.h>

#include <iostream>

namespace mirel {

void ConsoleHost::ShowBox(std::string_view title, std::string_view text, BoxIcon icon) {
  if (icon == BoxIcon::Error) reportedError_ = true;
  std::cerr << title << ": " << text << "\n";
}

Answer ConsoleHost::Ask(std::string_view title, std::string_view text, bool withCancel) {
  std::cerr << title << ": " << text;
  // Input that isn't a terminal falls back to the policy, and under AskTerminal the answer is then
  // No.
  if (policy_ != Policy::AskTerminal || !isatty(STDIN_FILENO)) {
    bool yes = policy_ == Policy::AlwaysYes;
    std::cerr << (yes ? " [yes]\n" : " [no]\n");
    return yes ? Answer::Yes : Answer::No;
  }
  std::cerr << (withCancel ? " (y/n/c) " : " (y/n) ");
  std::string line;
  // At end of input the answer is Cancel when it is offered, otherwise No.
  if (!std::getline(std::cin, line)) return withCancel ? Answer::Cancel : Answer::No;
  if (!line.empty() && (line[0] == 'y' || line[0] == 'Y')) return Answer::Yes;
  if (withCancel && !line.empty() && (line[0] == 'c' || line[0] == 'C')) return Answer::Cancel;
  return Answer::No;
}

std::optional<std::string> ConsoleHost::AskText(std::string_view title, std::string_view prompt,
                                                std::string_view) {
  if (policy_ != Policy::AskTerminal || !isatty(STDIN_FILENO)) return std::nullopt;
  std::cerr << title << ": " << prompt << " ";
  std::string line;
  if (!std::getline(std::cin, line)) return std::nullopt;
  return line;
}

std::optional<std::string> ConsoleHost::ChooseFile(const FileChoice& choice) {
  return AskText(choice.title, "File name?", "");
}

void ConsoleHost::SetStatus(std::string_view text) { std::cerr << text << "\n"; }

}  // namespace mirel
