#include "editor/document_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "editor/document_save.h"
#include "editor/edit_primitives.h"
#include "editor/normalize.h"
#include "editor_fixture.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"

namespace mirel {
namespace {

using Lines = std::vector<std::string>;

class DocumentFileTest : public EditorTest {};

TEST_F(DocumentFileTest, OpenReadsLinesAndTakesTheNameAndLanguage) {
  std::string path = WriteFile("prog.c", "int a;  \r\n\tb\n");
  std::string extension;
  ctx.chooseLanguage = [&](Document& d, std::string_view ext) {
    extension = ext;
    d.flags |= kDocCSource;
  };
  Document doc(allocator, "");
  PositionSet view;
  doc.Register(&view);
  ASSERT_EQ(OpenIntoDocument(ctx, doc, "\"" + path + "\""), 1);
  EXPECT_EQ(doc.name, path);
  EXPECT_EQ(doc.Lines(), (Lines{"int a;  ", "\tb"}));
  EXPECT_EQ(doc.lineCount, 2);
  EXPECT_EQ(extension, "c");
  EXPECT_TRUE(doc.Has(kDocCSource));
  EXPECT_FALSE(doc.Has(kDocModified | kDocDiffersFromFile));
  EXPECT_EQ(view.caret.line, doc.First());
  EXPECT_EQ(view.redraw & kRedrawAll, kRedrawAll);
  EXPECT_EQ(doc.fileTime, FileTime(path));
  EXPECT_TRUE(host.shown.empty());
  doc.Unregister(&view);
}

TEST_F(DocumentFileTest, AMissingFileIsANewEmptyDocument) {
  Document doc(allocator, "");
  EXPECT_EQ(OpenIntoDocument(ctx, doc, Path("new.c")), 1);
  EXPECT_TRUE(doc.Empty());
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(DocumentFileTest, ACmsFileOpensReadOnly) {
  Document doc(allocator, "");
  ASSERT_EQ(OpenIntoDocument(ctx, doc, WriteFile("a.c", "This is a CMS file. Do NOT edit!\r\nHead 1.1;\r\n")), 1);
  EXPECT_TRUE(doc.Has(kDocReadOnly));
  Document plain(allocator, "");
  ASSERT_EQ(OpenIntoDocument(ctx, plain, WriteFile("b.c", "This is a CMS file.\n")), 1);
  EXPECT_FALSE(plain.Has(kDocReadOnly));
}

TEST_F(DocumentFileTest, AFileThatCannotBeReadIsNotANewFile) {
  ctx.editorFlags = kMakeBackups;
  std::string dir = Path("sub.c");
  ::mkdir(dir.c_str(), 0755);
  Document doc(allocator, "");
  EXPECT_EQ(OpenIntoDocument(ctx, doc, dir), 0);  // a directory is said to be one
  EXPECT_EQ(host.Messages(), (Lines{dir + " is a directory, not a file"}));
  EXPECT_TRUE(doc.Has(kDocDiffersFromFile));
  // Saving asks first; even on Yes the directory is neither moved nor written.
  doc.flags |= kDocModified;
  host.answers = {Answer::Yes};
  EXPECT_EQ(SaveDocument(ctx, doc), 0);
  EXPECT_TRUE(IsDirectory(dir));
  EXPECT_FALSE(FileExists(Path("sub.~")));
  EXPECT_TRUE(host.Showed(FormatText(1154, dir.c_str())));
}

TEST_F(DocumentFileTest, LongLinesAreCutAndReportedInLowerCase) {
  std::string path = WriteFile("Long.C", std::string(1200, 'x') + "\n");
  Document doc(allocator, "");
  ASSERT_EQ(OpenIntoDocument(ctx, doc, path), 1);
  EXPECT_EQ(doc.Lines(),
            (Lines{std::string(497, 'x'), std::string(497, 'x'), std::string(206, 'x')}));
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0],
            ToLower(path) + ":\n2 lines longuer than 500 characters were truncated");
  EXPECT_TRUE(doc.Has(kDocDiffersFromFile));

  // Saving asks first; No writes nothing.
  doc.flags |= kDocModified;
  host.answers = {Answer::No};
  EXPECT_EQ(SaveDocument(ctx, doc), 0);
  EXPECT_EQ(host.shown.back().text, Text(4551));
  EXPECT_EQ(ReadFile(path).size(), 1201u);
  host.answers = {Answer::Yes};
  EXPECT_EQ(SaveDocument(ctx, doc), 1);
  EXPECT_EQ(ReadFile(path), std::string(497, 'x') + "\r\n" + std::string(497, 'x') + "\r\n" +
                                std::string(206, 'x') + "\r\n");
  EXPECT_FALSE(doc.Has(kDocModified | kDocDiffersFromFile));
}

TEST_F(DocumentFileTest, SavingRemovesTrailingBlanksInTheDocumentToo) {
  std::string path = WriteFile("a.c", "a \t\nb\r\n\n  c  \t");
  Document doc(allocator, "");
  ASSERT_EQ(OpenIntoDocument(ctx, doc, path), 1);
  doc.saved.caret = {doc.LineAt(3), 5};
  doc.saved.desiredColumn = 6;
  int autosaveDeleted = 0;
  ctx.deleteAutosaveCopy = [&](Document&) { ++autosaveDeleted; };
  EXPECT_EQ(SaveDocument(ctx, doc), 1);  // not modified: not written
  EXPECT_EQ(ReadFile(path), "a \t\nb\r\n\n  c  \t");
  doc.flags |= kDocModified;
  EXPECT_EQ(SaveDocument(ctx, doc), 1);
  EXPECT_EQ(ReadFile(path), "a\r\nb\r\n\r\n  c\r\n");
  EXPECT_EQ(doc.Lines(), (Lines{"a", "b", "", "  c"}));
  EXPECT_EQ(doc.saved.caret.column, 3);
  EXPECT_EQ(doc.saved.desiredColumn, 3);
  EXPECT_EQ(autosaveDeleted, 1);
  EXPECT_FALSE(doc.Has(kDocModified));
  EXPECT_EQ(doc.fileTime, FileTime(path));
}

TEST_F(DocumentFileTest, TheCheckBeforeSavingCanStopTheSave) {
  // Only whether the document has a language matters here; the record itself is opaque.
  static char someLanguage;
  std::string path = WriteFile("chk.c", "x\n");
  Document doc(allocator, path);
  doc.Link(NewLineRecord(allocator, "y"), doc.Head());
  doc.flags |= kDocModified;
  ctx.checkBeforeSave = [](Document&) { return std::string("Missing }"); };
  ctx.editorFlags = kCheckBeforeSave;
  EXPECT_EQ(SaveDocument(ctx, doc), 1);  // no language: no check
  EXPECT_TRUE(host.shown.empty());
  doc.language = reinterpret_cast<const LanguageRecord*>(&someLanguage);
  doc.flags |= kDocModified;
  EXPECT_EQ(SaveDocument(ctx, doc), 0);
  EXPECT_EQ(host.Messages(), (Lines{FormatText(290, "Missing }")}));
  host.answers = {Answer::Yes};
  EXPECT_EQ(SaveDocument(ctx, doc), 1);
  ctx.editorFlags = 0;  // the check is an option
  doc.flags |= kDocModified;
  EXPECT_EQ(SaveDocument(ctx, doc), 1);
  EXPECT_EQ(host.Messages().size(), 2u);
}

TEST_F(DocumentFileTest, BackupNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"/d/prog.c", "/d/prog.~c"},      {"/d/unit.pas", "/d/unit.~pa"},
      {"/d/Makefile", "/d/Makefile.~"}, {"/d.x/readme", "/d.x/readme.~"},
      {"/d/a.tar.gz", "/d/a.tar.~gz"},
  };
  for (const auto& [name, backup] : cases) EXPECT_EQ(BackupName(name), backup) << name;
}

TEST_F(DocumentFileTest, SavingWithBackupsKeepsTheOldFile) {
  ctx.editorFlags = kMakeBackups;
  std::string path = WriteFile("unit.pas", "old\n");
  WriteFile("unit.~pa", "older\n");
  ::chmod(path.c_str(), 0640);
  Document doc(allocator, "");
  ASSERT_EQ(OpenIntoDocument(ctx, doc, path), 1);
  ASSERT_EQ(InsertChar(ctx, doc, 'n', 1), 1);
  EXPECT_EQ(SaveDocument(ctx, doc), 1);
  EXPECT_EQ(ReadFile(Path("unit.~pa")), "old\n");
  EXPECT_EQ(ReadFile(path), "nold\r\n");
  struct stat st {};
  ::stat(path.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(DocumentFileTest, AFailedWriteLeavesTheDocumentModified) {
  ctx.editorFlags = kMakeBackups;  // a device is written, never moved
  Document doc(allocator, "/dev/full");
  doc.Link(NewLineRecord(allocator, "text"), doc.Head());
  doc.flags |= kDocModified;
  EXPECT_EQ(SaveDocument(ctx, doc), 0);
  EXPECT_TRUE(host.Showed(Text(1155)));
  EXPECT_TRUE(doc.Has(kDocModified));
  EXPECT_TRUE(FileExists("/dev/full"));

  Document nowhere(allocator, Path("no/such/dir.c"));
  nowhere.flags |= kDocModified;
  EXPECT_EQ(SaveDocument(ctx, nowhere), 0);
  EXPECT_TRUE(host.Showed(FormatText(1154, Path("no/such/dir.c").c_str())));
  EXPECT_TRUE(nowhere.Has(kDocModified));
}

TEST_F(DocumentFileTest, TheInternalBufferIsNeitherSavedNorReloaded) {
  Document doc(allocator, "untitled");
  doc.flags |= kDocInternalBuffer | kDocModified;
  EXPECT_EQ(SaveDocument(ctx, doc), 0);
  EXPECT_EQ(Reload(ctx, doc), 0);
  EXPECT_EQ(host.Messages(), (Lines{Text(4050), Text(4050)}));
}

TEST_F(DocumentFileTest, WritingADocumentByName) {
  DocumentList list(allocator);
  EXPECT_EQ(WriteDocumentNamed(ctx, list, Path("x.c")), kFileFailed);
  EXPECT_TRUE(host.Showed(FormatText(4383, Path("x.c").c_str())));
  list.Find(Path("x.c"), true)->Link(NewLineRecord(allocator, "x"), list.All()[0]->Head());
  EXPECT_EQ(WriteDocumentNamed(ctx, list, Path("x.c")), kFileOk);
  EXPECT_EQ(ReadFile(Path("x.c")), "x\r\n");
}

TEST_F(DocumentFileTest, TheCmsLineGetsTheDateOfTheSave) {
  std::string line = std::string(Text(3999)) + "\"$Id: a.c $ $Date:                     $\";";
  Document doc(allocator, Path("a.c"));
  doc.Link(NewLineRecord(allocator, "x"), doc.Head());
  doc.Link(NewLineRecord(allocator, line), doc.Head());
  doc.flags |= kDocModified;
  ASSERT_EQ(SaveDocument(ctx, doc), 1);
  EXPECT_TRUE(doc.Has(kDocCmsLine));
  std::string saved = doc.Lines()[1];
  EXPECT_EQ(saved.size(), line.size());
  std::size_t colon = saved.find("$Date:") + 6;
  std::string stamp = DateTimeText();
  EXPECT_EQ(saved.substr(colon, stamp.size()), stamp);
  EXPECT_EQ(saved.substr(colon + stamp.size()),
            std::string(line.size() - colon - stamp.size() - 3, ' ') + "$\";");
}

TEST_F(DocumentFileTest, InsertAFileBeforeTheCaretLine) {
  std::string path = WriteFile("part.h", "p1\np2\n");
  Document doc(allocator, Path("a.c"));
  for (const char* l : {"a", "b"}) doc.Link(NewLineRecord(allocator, l), doc.Head());
  doc.saved.caret = {doc.LineAt(1), 1};
  ASSERT_EQ(InsertFile(ctx, doc, path), 1);
  EXPECT_EQ(doc.Lines(), (Lines{"a", "p1", "p2", "b"}));
  EXPECT_EQ(doc.lineCount, 4);
  EXPECT_EQ(doc.saved.anchor.line, doc.LineAt(1));
  EXPECT_EQ(doc.saved.caret.line, doc.LineAt(3));
  EXPECT_EQ(host.status, FormatText(4388, 2));
  EXPECT_TRUE(doc.Has(kDocModified));

  EXPECT_EQ(InsertFile(ctx, doc, Path("none.h")), 0);
  EXPECT_TRUE(host.Showed(FormatText(4036, Path("none.h").c_str())));
  EXPECT_EQ(doc.lineCount, 4);
}

TEST_F(DocumentFileTest, ReloadAsksAndKeepsTheCaretLineAndColumn) {
  std::string path = WriteFile("r.c", "one\ntwo\nthree\n");
  Document doc(allocator, "");
  ASSERT_EQ(OpenIntoDocument(ctx, doc, path), 1);
  doc.saved.caret = {doc.LineAt(2), 4};
  InsertChar(ctx, doc, 'X', 1);
  EXPECT_EQ(Reload(ctx, doc), 0);  // answered No
  EXPECT_EQ(doc.Lines()[2], "threXe");
  host.answers = {Answer::Yes};
  WriteFile("r.c", "1\n2\nthird line\n");
  EXPECT_EQ(Reload(ctx, doc), 1);
  EXPECT_EQ(doc.Lines(), (Lines{"1", "2", "third line"}));
  EXPECT_EQ(Where(doc, doc.saved.caret), (std::pair<int, int>(2, 5)));
  EXPECT_FALSE(doc.Has(kDocModified));
  EXPECT_EQ(host.Messages(), (Lines{Text(4051), Text(4051)}));
}

TEST_F(DocumentFileTest, ChangedFilesAreAskedAboutOncePerChange) {
  DocumentList list(allocator);
  std::string path = WriteFile("w.c", "v1\n");
  Document* doc = OpenDocument(ctx, list, path);
  Document* other = OpenDocument(ctx, list, WriteFile("other.c", "o\n"));
  std::vector<Document*> activated;
  ctx.activateDocument = [&](Document& d) { activated.push_back(&d); };
  EXPECT_EQ(CheckForChanges(ctx, list, other), 0);

  WriteFile("w.c", "v2\n");
  doc->fileTime -= 1000;  // the same second on coarse clocks
  host.answers = {Answer::Yes};
  EXPECT_EQ(CheckForChanges(ctx, list, other), 1);
  EXPECT_EQ(host.Messages(), (Lines{FormatText(1202, path.c_str())}));
  EXPECT_EQ(doc->Lines(), (Lines{"v2"}));
  EXPECT_EQ(activated, (std::vector<Document*>{doc, other}));
  EXPECT_EQ(CheckForChanges(ctx, list, other), 0);
  EXPECT_EQ(host.Messages().size(), 1u);
}

TEST_F(DocumentFileTest, ReadOnlyIsSwitchedAfterAQuestion) {
  Document doc(allocator, Path("a.c"));
  host.answers = {Answer::Yes, Answer::No, Answer::Yes};
  EXPECT_EQ(ToggleReadOnly(ctx, doc), 1);
  EXPECT_TRUE(doc.Has(kDocReadOnly));
  EXPECT_EQ(ToggleReadOnly(ctx, doc), 0);
  EXPECT_EQ(host.Messages().back(), Text(427));
  EXPECT_TRUE(doc.Has(kDocReadOnly));
  EXPECT_EQ(ToggleReadOnly(ctx, doc), 1);
  EXPECT_FALSE(doc.Has(kDocReadOnly));
}

TEST_F(DocumentFileTest, OpeningFindsTheOpenDocumentAndSendsExecutablesToTheDebugger) {
  DocumentList list(allocator);
  Document* doc = OpenDocument(ctx, list, WriteFile("m.c", "x\n"));
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(OpenDocument(ctx, list, Path("M.C")), doc);
  std::string debugged;
  ctx.openExecutable = [&](const std::string& name) { debugged = name; };
  EXPECT_EQ(OpenDocument(ctx, list, WriteFile("PROG.EXE", "MZ")), nullptr);
  EXPECT_EQ(debugged, Path("PROG.EXE"));
  EXPECT_NE(OpenDocument(ctx, list, WriteFile("prog.exe", "MZ")), nullptr);  // case counts
  EXPECT_EQ(list.All().size(), 2u);
}

TEST_F(DocumentFileTest, NewFileAsksForAName) {
  DocumentList list(allocator);
  host.texts = {Path("fresh.c")};
  Document* doc = NewFile(ctx, list);
  ASSERT_NE(doc, nullptr);
  EXPECT_EQ(doc->name, Path("fresh.c"));
  EXPECT_TRUE(doc->Empty());
  EXPECT_EQ(host.shown[0].title, Text(5110));
  EXPECT_EQ(host.shown[0].text, Text(426));
  EXPECT_EQ(NewFile(ctx, list), nullptr);  // cancelled
}

TEST_F(DocumentFileTest, NormalizeWritesWhatTheEditorSaves) {
  ctx.editorFlags = kMakeBackups;
  std::string original = "a  \n" + std::string(1200, 'y') + "\nlast\t";
  std::string path = WriteFile("n.c", original);
  EXPECT_EQ(NormalizeFile(ctx, path), 1);
  EXPECT_EQ(ReadFile(path), "a\r\n" + std::string(497, 'y') + "\r\n" + std::string(497, 'y') +
                                "\r\n" + std::string(206, 'y') + "\r\nlast\r\n");
  EXPECT_EQ(ReadFile(Path("n.~c")), original);
  EXPECT_EQ(NormalizeFile(ctx, Path("missing.c")), 0);
  EXPECT_FALSE(FileExists(Path("missing.c")));

  // Without a backup the new text takes the file's place through a temporary file: no other
  // file is left, the permissions stay, a link keeps pointing at the file.
  ctx.editorFlags = 0;
  std::string plain = WriteFile("p.c", "x \r\n");
  ::chmod(plain.c_str(), 0604);
  ::symlink(plain.c_str(), Path("link.c").c_str());
  EXPECT_EQ(NormalizeFile(ctx, Path("link.c")), 1);
  EXPECT_EQ(ReadFile(plain), "x\r\n");
  struct stat st {};
  ::lstat(Path("link.c").c_str(), &st);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ::stat(plain.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  EXPECT_FALSE(FileExists(Path("p.~c")));
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Path("")))
    files += entry.path().filename().string()[0] == '.' ? 100 : 1;
  EXPECT_EQ(files, 4);  // n.c, n.~c, p.c, link.c
}

}  // namespace
}  // namespace mirel
