// "Save to file" of the output window, and the Eiffel compiler's command line and page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "platform/scripted_host.h"
#include "project/build_eiffel.h"
#include "project/build_output_save.h"

namespace mirel {
namespace {

// With no output nothing is written and 0 returned; otherwise the host's chosen file gets a title
// with a ctime-style date, then each line, and the line count is returned; a path that cannot be
// opened gives a message and 0.
TEST(OutputSave, WritesTheTitleDateAndEveryLine) {
  ScriptedHost host;
  std::string file = std::filesystem::temp_directory_path() / "mirel-output-save.txt";
  EXPECT_EQ(SaveOutputWindow(host), 0);
  EXPECT_EQ(host.status, "Nothing to print");

  host.output = {"Error /x.c: 1  bad", " + tail"};
  host.files.push_back(file);
  EXPECT_EQ(SaveOutputWindow(host), 2);
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_TRUE(std::regex_match(
      s.str(), std::regex("Mirel output window Output: [A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d "
                          "\\d\\d:\\d\\d:\\d\\d \\d{4}\nError /x.c: 1  bad\n \\+ tail\n")))
      << s.str();
  EXPECT_EQ(host.status, "2 lines written to " + file);
  std::filesystem::remove(file);

  host.files.push_back("/no/such/dir/out.txt");
  EXPECT_EQ(SaveOutputWindow(host), 0);
  EXPECT_TRUE(host.Showed("Impossible to open /no/such/dir/out.txt for writing!"));
}

// Each set flag adds its switch in table order, and both lines end with -wn -mirel -DSE_MIREL -o,
// the project directory joined with the program name, and the root class.
TEST(EiffelBuild, CommandLineFollowsTheTableOrder) {
  EXPECT_EQ(EiffelCompilerCommandLine(kDefaultEiffelFlags, "/prj", "hello.exe", "HELLO"),
            "compile  -all_check  -g2 -no_strip  -wn -mirel -DSE_MIREL -o /prj/hello.exe HELLO");
  EXPECT_EQ(EiffelCompilerCommandLine(0x1 | 0x4000 | 0x40000, "/p", "a.exe", "ROOT"),
            "compile  -boost  -  -clean  -O  -wn -mirel -DSE_MIREL -o /p/a.exe ROOT");
}

// Flag bit k is the checkbox kEiffelFirstSwitch + k: 0x40 checks box 6, and checking box 0 adds
// 0x1 to the flags read back.
TEST(EiffelBuild, ThePageShowsAndReturnsEveryBit) {
  Form page = EiffelConfigurationPage(0x40 | 0x20000);
  EXPECT_EQ(page.title, "Small Eiffel configuration");
  EXPECT_TRUE(page.Checked(kEiffelFirstSwitch + 6));
  EXPECT_EQ(page.Find(kEiffelFirstSwitch + 6)->text, "all_check");
  page.Find(kEiffelFirstSwitch)->checked = true;
  EXPECT_EQ(EiffelFlagsFromPage(page), 0x1 | 0x40 | 0x20000);
}

}  // namespace
}  // namespace mirel
