#include "project/run_hidden.h"

#include <gtest/gtest.h>

#include <cerrno>

#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

TEST(RunHiddenWithHost, ExitCodeFailureToStartAndNoExitCode) {
  ScriptedHost host;
  EXPECT_EQ(RunHidden(host, R"(sh -c "exit 199")"), 199);
  int error = 0;
  EXPECT_EQ(RunHidden(host, "/nonexistent/vot -M", {}, &error), -1);
  EXPECT_EQ(error, ENOENT);
  EXPECT_TRUE(host.Messages().empty());
  // Ended by a signal: there is no exit code to give.
  const char* killed = R"(sh -c "kill -9 $$")";
  EXPECT_EQ(RunHidden(host, killed), -1);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{FormatText(437, killed)});
}

}  // namespace
}  // namespace mirel
