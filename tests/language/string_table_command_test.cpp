/*
 * Drives StringTableCommand through a ScriptedHost. Each Then queues a callback for the next form
 * shown; it may inspect or change the form and then returns the button to press. host.texts queues
 * the replies to text prompts, used in the order queued. The tests check the form's contents, the
 * files written next to prog.c, and the document's lines afterwards. Here the command returns 1
 * when a table or script was written and 0 when the form was closed without writing.
 */
#include "language/string_table_command.h"

#include "string_table_fixture.h"

namespace mirel {
namespace {

class StringTableCommandTest : public StringTableTest {
 protected:
  std::unique_ptr<Document> MakeDoc(const std::vector<std::string>& lines) {
    auto doc = std::make_unique<Document>(allocator, Path("prog.c"));
    // Linking each record at Head() leaves the document's lines in the given order, as the
    // comparisons with kSource show.
    for (const auto& t : lines) doc->Link(NewLineRecord(allocator, t), doc->Head());
    return doc;
  }
  // Presses a button of the next form shown, after a look at it.
  void Then(int button, std::function<void(Form&)> look = {}) {
    // Queued callbacks are taken one per form shown, so the order of Then calls is the order of
    // the button presses.
    host.forms.push_back([button, look](Form& f) {
      if (look) look(f);
      return button;
    });
  }

  BlockAllocator allocator{&host};
  StringTableOptions options;
};

const std::vector<std::string> kSource = {
    "int main(void)", "{", "\tputs(\"one\"); puts(\"two\");", "\tputs(\"three\");", "}"};

TEST_F(StringTableCommandTest, NoStrings) {
  auto doc = MakeDoc({"int main(void)", "{", "\treturn 0;", "}"});
  EXPECT_EQ(StringTableCommand(host, *doc, options, {}), 0);
  EXPECT_TRUE(host.Showed("No strings defined in " + Path("prog.c")));
}

TEST_F(StringTableCommandTest, FormListsEntriesAndTheirContext) {
  auto doc = MakeDoc(kSource);
  std::vector<std::string> items;
  std::string context;
  // Selecting entry 2 and firing onChange fills the context field with the lines from the
  // enclosing function's opening brace to its closing brace, each ending in a newline.
  Then(kStringClose, [&](Form& f) {
    items = f.Find(kStringList)->items;
    f.Find(kStringList)->selected = 2;
    f.onChange(f, kStringList);
    context = f.Value(kStringContext);
  });
  EXPECT_EQ(StringTableCommand(host, *doc, options, {}), 0);
  // Each item is its number right-aligned in five columns, a tab, then the text.
  EXPECT_EQ(items, (std::vector<std::string>{"    0\tone", "    1\ttwo", "    2\tthree"}));
  EXPECT_EQ(context, "{\n\tputs(\"one\"); puts(\"two\");\n\tputs(\"three\");\n}\n");
  EXPECT_EQ(doc->Lines(), kSource);
}

TEST_F(StringTableCommandTest, ExcludeEditRenumThenTable) {
  auto doc = MakeDoc(kSource);
  std::vector<std::string> items;
  // Excluding entry 1 ("two") shifts "three" to position 1. Edit then takes "THREE" from
  // host.texts for that entry, and Renum numbers the rest again before Table writes the array.
  Then(kStringExclude, [](Form& f) { f.Find(kStringList)->selected = 1; });
  host.texts.push_back("THREE");
  Then(kStringEdit, [](Form& f) { f.Find(kStringList)->selected = 1; });
  Then(kStringRenum);
  Then(kStringTable, [&](Form& f) { items = f.Find(kStringList)->items; });
  options.bits = kStringTableStyle;
  EXPECT_EQ(StringTableCommand(host, *doc, options, {}), 1);
  EXPECT_EQ(items, (std::vector<std::string>{"    0\tone", "    1\tTHREE"}));
  EXPECT_EQ(Read("prog.tab"),
            "/* Mirel String Table */\nunsigned char *StrTab[]={\n/* strings from prog.c */\n"
            "\t\"one\",\t/* 0 */\n\t\"THREE\" \t/* 1 */\n};\n");
  // Each replaced literal becomes StrTab[number], and the line gains a comment holding the
  // literal's text as it was in the source. The excluded "two" stays as written.
  EXPECT_EQ(doc->Lines(), (std::vector<std::string>{
                              "int main(void)", "{",
                              "\tputs(StrTab[0]); puts(\"two\");// <one>",
                              "\tputs(StrTab[1]);// <three>", "}"}));
}

TEST_F(StringTableCommandTest, OptionsPrefixAndResourceScript) {
  auto doc = MakeDoc(kSource);
  Then(kStringOptions);
  // The options form starts with prog.tab beside the source as its output. Checking symbolic names
  // and giving a function name switches the bits to function style with symbols.
  Then(kIdOk, [this](Form& f) {
    EXPECT_EQ(f.Value(kOptionOutput), Path("prog.tab"));
    f.Find(kOptionSymbolic)->checked = true;
    f.Find(kOptionFunctionName)->value = "LoadStr";
    f.Find(kOptionOutput)->value = Path("res.x.tab");
  });
  host.texts.push_back("S_");
  Then(kStringPrefix);
  // The Rc press writes res.rc and res.h, cutting the output name at its first dot.
  Then(kStringRc);
  EXPECT_EQ(StringTableCommand(host, *doc, options, {}), 1);
  EXPECT_EQ(options.bits, kStringFunctionStyle | kStringSymbolic);
  EXPECT_EQ(options.prefix, "S_");
  EXPECT_EQ(options.outputFile, Path("res.x.tab"));
  EXPECT_EQ(Read("res.rc"),
            "/* Mirel String Table */\n\nSTRINGTABLE\nBEGIN\n/* prog.c */\n\tS_00000,\"one\"\n"
            "\tS_00001,\"two\"\n\tS_00002,\"three\"\nEND\n");
  EXPECT_EQ(Read("res.h"),
            "/* Mirel String Table */\n\n/* prog.c */\n#define\tS_00000\t0\n#define\tS_00001\t1\n"
            "#define\tS_00002\t2\n");
  // With function style, each literal is replaced by the function called on its symbol, and both
  // literals' comments are appended to the line in order.
  EXPECT_EQ(doc->Lines()[2], "\tputs(LoadStr(S_00000)); puts(LoadStr(S_00001));// <one>// <two>");
}

TEST_F(StringTableCommandTest, DecliningTheArrayLeavesTheSourceAndTheFormOpen) {
  // prog.tab holds foreign text, so the Table press writes nothing. The file, the unchanged
  // document and the return of 0 all show it, and the form stays up for Help, which calls the
  // passed function once, and for Close.
  Write("prog.tab", "int keep;\n");
  auto doc = MakeDoc(kSource);
  int helped = 0;
  Then(kStringOptions);
  Then(kIdOk);  // the default output name is not taken for later sources
  Then(kStringTable);
  Then(kStringHelp);
  Then(kStringClose);
  EXPECT_EQ(StringTableCommand(host, *doc, options, [&] { ++helped; }), 0);
  EXPECT_EQ(helped, 1);
  EXPECT_EQ(options.outputFile, "");
  EXPECT_EQ(doc->Lines(), kSource);
  EXPECT_EQ(Read("prog.tab"), "int keep;\n");
}

}  // namespace
}  // namespace mirel
