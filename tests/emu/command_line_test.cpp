/*
 * Checks SplitCommandLine against fixed command lines, and checks that QuoteArgument's output
 * splits back into the same single argument.
 */
#include "emu/command_line.h"

#include <gtest/gtest.h>

namespace mirel::emu {
namespace {

TEST(CommandLine, SplitsTheWayTheRuntimeDoes) {
  struct Case {
    const char* line;
    std::vector<std::string> args;
  };
  // Backslashes are literal except before a quote: an even run before a quote is halved and the
  // quote delimits, while an odd run leaves a literal quote; inside quotes a doubled quote gives
  // one quote, and an empty line gives no arguments.
  const Case cases[] = {
      {"prog.exe", {"prog.exe"}},
      {"  prog.exe   a  b ", {"prog.exe", "a", "b"}},
      {"\"C:\\my dir\\prog.exe\" x", {"C:\\my dir\\prog.exe", "x"}},
      {"p \"two words\" three", {"p", "two words", "three"}},
      {"p a\\\\b a\\\"b", {"p", "a\\\\b", "a\"b"}},
      {"p \"a\\\\\" b", {"p", "a\\", "b"}},
      {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
      {"p \"\"", {"p", ""}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.args) << c.line;
}

TEST(CommandLine, QuotingRoundTrips) {
  // These include trailing backslashes, quotes and backslash-quote runs, each of which must come
  // back as exactly one argument after p.
  for (std::string arg : {"plain", "two words", "", "tail\\", "q\"uote", "a\\\"b", "x\\ y\\"}) {
    auto args = SplitCommandLine("p " + QuoteArgument(arg));
    ASSERT_EQ(args.size(), 2u) << arg;
    EXPECT_EQ(args[1], arg);
  }
}

}  // namespace
}  // namespace mirel::emu
