// mirelc strings on a file: the table written and the source changed as the command does.
#include "../mirelc_runner.h"
#include "string_table_fixture.h"

namespace mirel {
namespace {

using StringTableMirelc = StringTableTest;

TEST_F(StringTableMirelc, ResourceScriptAndSource) {
  std::string source = Write("prog.c",
                             "char *g = \"global\";\nint main(void)\n{\n"
                             "\tputs(\"Hello\"); puts(\"two\");\n\treturn 0;\n}\n");
  // The options ask for a resource script with symbols named M_ and loaded through Load. The
  // script and header take the source's name with .rc and .h.
  MirelcRun run = RunMirelc("strings " + source + " --rc --symbolic --prefix M_ --function Load");
  EXPECT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Read("prog.rc"),
            "/* Mirel String Table */\n\nSTRINGTABLE\nBEGIN\n/* prog.c */\n\tM_00000,\"Hello\"\n"
            "\tM_00001,\"two\"\nEND\n");
  EXPECT_EQ(Read("prog.h"),
            "/* Mirel String Table */\n\n/* prog.c */\n#define\tM_00000\t0\n#define\tM_00001\t1\n");
  // The command writes the source back with CRLF line ends. The global's literal is kept, and each
  // taken literal becomes a Load call on its symbol with its text in a trailing comment.
  EXPECT_EQ(Read("prog.c"),
            "char *g = \"global\";\r\nint main(void)\r\n{\r\n"
            "\tputs(Load(M_00000)); puts(Load(M_00001));// <Hello>// <two>\r\n"
            "\treturn 0;\r\n}\r\n");
}

TEST_F(StringTableMirelc, CArrayAppendsTheSecondSource) {
  std::string a = Write("a.c", "void a(void)\n{\n\tputs(\"one\");\n}\n");
  std::string b = Write("b.c", "void b(void)\n{\n\tputs(\"two\");\n}\n");
  std::string out = Path("all.tab");
  ASSERT_EQ(RunMirelc("strings " + a + " --table --index --out=" + out).status, 0);
  // --yes answers the question about appending to the existing all.tab, so b.c's string is
  // numbered on from 1.
  MirelcRun run = RunMirelc("--yes strings " + b + " --table --index --out=" + out);
  ASSERT_EQ(run.status, 0) << run.out;
  EXPECT_EQ(Read("all.tab"),
            "/* Mirel String Table */\nunsigned char *StrTab[]={\n/* strings from a.c */\n"
            "\t\"one\" \t/* 0 */\n\t,\n/* strings from b.c */\n\t\"two\" \t/* 1 */\n};\n");
  // b.c refers to the number its string got in the shared table, not 0.
  EXPECT_EQ(Read("b.c"), "void b(void)\r\n{\r\n\tputs(StrTab[1]);// <two>\r\n}\r\n");
}

TEST_F(StringTableMirelc, NothingToTakeAndBadUse) {
  std::string source = Write("prog.c", "int main(void)\n{\n\treturn 0;\n}\n");
  MirelcRun run = RunMirelc("strings " + source + " --rc");
  // A source with nothing to take exits with 1.
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.out.find("No strings defined in " + source), std::string::npos);
  // Giving neither output kind, or both of them, is a usage error with status 2.
  EXPECT_EQ(RunMirelc("strings " + source).status, 2);
  EXPECT_EQ(RunMirelc("strings " + source + " --rc --table").status, 2);
}

}  // namespace
}  // namespace mirel
