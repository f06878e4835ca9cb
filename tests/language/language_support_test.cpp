/*
 * Tests LanguageSupport installed into an EditorContext. It covers choosing a language by file
 * extension, keeping comment spans and the function list in step with typing, and the check that
 * can stop a save. Each document is built from lines, then given a language through
 * ctx.chooseLanguage with the text after its last dot. Several edits rely on the span and function
 * caches being marked stale and then read again. The destructor calls Forget for every document,
 * so support holds nothing for them once docs is destroyed.
 */
#include "language/language_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "editor/document_file.h"
#include "editor/document_save.h"
#include "editor/edit_primitives.h"
#include "platform/scripted_host.h"

namespace mirel {
namespace {

class LanguageSupportTest : public ::testing::Test {
 protected:
  LanguageSupportTest() {
    languages.CreateBuiltinLanguages();
    // Install must run before MakeDoc, which calls ctx.chooseLanguage.
    support.Install(ctx);
  }
  ~LanguageSupportTest() override {
    for (const auto& d : docs) support.Forget(*d);
  }

  Document& MakeDoc(const std::string& name, const std::vector<std::string>& lines) {
    docs.push_back(std::make_unique<Document>(allocator, name));
    Document& doc = *docs.back();
    for (const auto& text : lines) doc.Link(NewLineRecord(allocator, text), doc.Head());
    doc.ResetAllPositions();
    std::string_view n = name;
    // "/x/prog.cpp" gives "cpp". With no dot, npos + 1 wraps to 0 and the whole name is passed.
    ctx.chooseLanguage(doc, n.substr(n.rfind('.') + 1));
    return doc;
  }
  // The caret is placed in the saved state that InsertChar and SplitLine start from.
  void PutCaret(Document& doc, int line, int column) { doc.saved.caret = {doc.LineAt(line), column}; }

  // Spans as "line.column-line.column".
  static std::string Spans(Document& doc) {
    std::ostringstream out;
    // Lines are numbered from 0. A span's end column is just past its closer.
    for (const auto& s : doc.commentSpans)
      out << (out.tellp() ? " " : "") << doc.LineNumber(s.start.line) << "." << s.start.column << "-"
          << doc.LineNumber(s.end.line) << "." << s.end.column;
    return out.str();
  }

  ScriptedHost host;
  BlockAllocator allocator{&host};
  EditorContext ctx{host, allocator};
  LanguageList languages;
  LanguageSupport support{host, languages};
  std::vector<std::unique_ptr<Document>> docs;
};

TEST_F(LanguageSupportTest, ExtensionChoosesLanguageAndCFlag) {
  Document& c = MakeDoc("/x/prog.cpp", {"int a; /* c */"});
  EXPECT_EQ(c.language, languages.FindCLanguage());
  EXPECT_TRUE(c.Has(kDocCSource));
  EXPECT_EQ(Spans(c), "0.7-0.14");
  Document& f = MakeDoc("/x/X.F", {"C comment"});
  EXPECT_EQ(f.language->name, "Fortran");
  EXPECT_FALSE(f.Has(kDocCSource));
  Document& none = MakeDoc("/x/notes.txt", {"/* no language */"});
  EXPECT_EQ(none.language, nullptr);
  EXPECT_TRUE(none.commentSpans.empty());
  // Fortran has line comments. A document with no language has none.
  EXPECT_TRUE(ctx.hasLineComments(f));
  EXPECT_FALSE(ctx.hasLineComments(none));
}

TEST_F(LanguageSupportTest, TypingKeepsCommentSpansCurrent) {
  Document& doc = MakeDoc("/x/a.c", {"int a; /", "int b;", "end */ int c;"});
  EXPECT_EQ(Spans(doc), "");
  PutCaret(doc, 0, 8);
  doc.saved.redraw = 0;
  // The caret at column 8 is past the lone "/", so typing "*" makes it an opener.
  ASSERT_EQ(InsertChar(ctx, doc, '*', 1), 1);  // "/*" opens a comment up to line 2
  EXPECT_EQ(Spans(doc), "0.7-2.6");
  EXPECT_EQ(doc.saved.redraw & kRedrawAll, kRedrawAll) << "the lines below turn to comment";
  // Typing inside the comment moves its end with the text; only the typed line is redrawn.
  PutCaret(doc, 2, 0);
  doc.saved.redraw = 0;
  // The last argument is a count: two "x" move the closer from column 6 to column 8.
  ASSERT_EQ(InsertChar(ctx, doc, 'x', 2), 1);
  EXPECT_EQ(Spans(doc), "0.7-2.8");
  EXPECT_EQ(doc.saved.redraw, kRedrawLine);
  // A split moves the spans with the text; a dropped flag makes the next reader rescan.
  PutCaret(doc, 1, 3);
  ASSERT_EQ(SplitLine(ctx, doc, 1, false), 1);
  EXPECT_EQ(Spans(doc), "0.7-3.8");
  doc.DropFlags(kDocCommentsValid);
  // After the flag is dropped, CommentSpansOf reads the text again and finds the same single span.
  EXPECT_EQ(support.CommentSpansOf(doc).size(), 1u);
  EXPECT_EQ(Spans(doc), "0.7-3.8");
}

TEST_F(LanguageSupportTest, ATypedLineIsReadAloneAndGivesWhatAFullReadingGives) {
  const std::vector<std::string> text = {"int a; /* one", "two", "three */ int b; /* four", "five */",
                                         "x = /* six */ y; // seven", "z = 1;"};
  struct Edit {
    int line, column;
    char typed;
  } edits[] = {
      {1, 1, 'x'},   // inside a comment that runs on
      {2, 9, 'q'},   // code between a comment that ends and one that starts
      {5, 1, '/'},   // "z/ = 1;": a lone slash
      {5, 0, '/'},   // "/z/ = 1;": still no comment
      {5, 1, '/'},   // "//z/ = 1;": a line comment begins
      {4, 4, '"'},   // a literal hides the comment after it
      {2, 0, 'w'},   // before the closer of a carried comment
      {0, 0, '*'},   // before the opener: nothing changes past the line
  };
  Document& doc = MakeDoc("/x/a.c", text);
  // The edits build on each other in one document. After each edit the spans updated by typing
  // must equal those from a full rescan, forced by dropping the valid flag.
  for (const Edit& e : edits) {
    PutCaret(doc, e.line, e.column);
    ASSERT_EQ(InsertChar(ctx, doc, e.typed, 1), 1);
    const std::string typed = Spans(doc);
    doc.DropFlags(kDocCommentsValid);
    support.CommentSpansOf(doc);
    EXPECT_EQ(typed, Spans(doc)) << e.line << "." << e.column << " " << e.typed;
  }
}

TEST_F(LanguageSupportTest, AVeryLongTextIsNotReadAgainForTheStatusLineAfterEachKey) {
  // One line more than kLongDocumentLines puts this document past the long-document limit.
  std::vector<std::string> text(LanguageSupport::kLongDocumentLines + 1, "  x = x + 1;");
  text[0] = "int f(void) {";
  text.back() = "}";
  Document& doc = MakeDoc("/x/long.c", text);
  // For a long document whose functions were never read, FunctionAt returns nullptr instead of
  // reading them.
  EXPECT_EQ(support.FunctionAt(doc, doc.LineAt(5)), nullptr);  // never read yet: not now either
  // FunctionsOf reads the functions on request, even for a long document.
  EXPECT_EQ(support.FunctionsOf(doc).entries.size(), 1u);      // a command that needs it reads it
  EXPECT_EQ(support.FunctionAt(doc, doc.LineAt(5))->name, "f");
  PutCaret(doc, 5, 2);
  ASSERT_EQ(InsertChar(ctx, doc, 'y', 1), 1);
  // After an edit the list is stale, and for a long document FunctionAt again returns nullptr
  // instead of reading it again.
  EXPECT_EQ(support.FunctionAt(doc, doc.LineAt(5)), nullptr);
}

TEST_F(LanguageSupportTest, FunctionListFollowsEdits) {
  Document& doc = MakeDoc("/x/a.c", {"int f(void)", "{", "}", "int g(void) { }"});
  FunctionList& list = support.FunctionsOf(doc);
  ASSERT_EQ(list.entries.size(), 2u);
  EXPECT_TRUE(doc.Has(kDocFunctionsValid));
  // bodyLine is the "{" line record and endRecord the "}" line record.
  EXPECT_EQ(list.entries[0].bodyLine, doc.LineAt(1));
  EXPECT_EQ(list.entries[0].endRecord, doc.LineAt(2));
  EXPECT_EQ(support.FunctionAt(doc, doc.LineAt(3))->name, "g");
  // FindFunction returns a pointer into the same list that FunctionsOf returns.
  EXPECT_EQ(support.FindFunction(doc, "f"), &support.FunctionsOf(doc).entries[0]);
  // An edit makes the list stale; the next look-up reads the text again.
  PutCaret(doc, 3, 4);
  ASSERT_EQ(InsertChar(ctx, doc, 'h', 1), 1);
  EXPECT_FALSE(doc.Has(kDocFunctionsValid));
  // For a short document FunctionAt reads a stale list again, so it finds "hg".
  EXPECT_EQ(support.FunctionAt(doc, doc.LineAt(3))->name, "hg");
  EXPECT_EQ(support.FindCFunctions(doc), 1);
  EXPECT_EQ(support.FindFunction(doc, "g"), nullptr);
}

TEST_F(LanguageSupportTest, SaveAsksWhenTheCheckFindsAProblem) {
  char pattern[] = "/tmp/mirel-langsave-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  std::string dir = pattern;
  // Only with kCheckBeforeSave set does SaveDocument run the check.
  ctx.editorFlags = kCheckBeforeSave;
  Document& doc = MakeDoc(dir + "/bad.c", {"int f(void) {", "  g(a; b);", "}"});
  // The document is marked modified so that SaveDocument goes on to the check and the write.
  doc.flags |= kDocModified;
  // Answering No to the "Save?" question makes SaveDocument return 0 without writing the file.
  host.answers.push_back(Answer::No);
  EXPECT_EQ(SaveDocument(ctx, doc), 0);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0], dir + "/bad.c: Syntax error line 2\nSave?");
  EXPECT_FALSE(std::filesystem::exists(dir + "/bad.c"));

  Document& eiffel = MakeDoc(dir + "/a.e", {"x := (1"});
  // The eiffel check reports an unclosed parenthesis with the line it follows.
  EXPECT_EQ(support.CheckBeforeSave(eiffel), dir + "/a.e: Mismatched () after line 1");
  Document& pascal = MakeDoc(dir + "/a.pas", {"x := (1"});
  // The same text in Pascal gives an empty result, which means no problem is reported.
  EXPECT_EQ(support.CheckBeforeSave(pascal), "");
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace mirel
