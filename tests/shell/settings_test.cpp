/*
 * Tests loading and saving the editor's settings through a FileRegistry, a file of registry-style
 * keys and values. It also tests the parsers for the text forms the values are stored in.
 * SettingsTest makes a temporary directory with a registry file and a compiler root, which is
 * recognised by its include/windows.h; where gives the program's path and the current directory.
 * Each helper opens its own FileRegistry on the same file, so Stored and StoredNames see what
 * reached the file, as a later run would. Tests that save call Load first, since the first run
 * creates the keys, and FailingRegistry lets a test stop a save at a chosen write.
 */
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>

#include "platform/scripted_host.h"
#include "shell/catalogue.h"
#include "shell/settings_compiler.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// The editor's own values live under this key below the current user, with project subkeys beneath
// it.
const char* const kMirelKey = "Software\\vot\\Mirel";

// Passes everything on, but fails the write numbered failAt (from 1) with a full disk.
class FailingRegistry : public FileRegistry {
 public:
  FailingRegistry(std::string path, int failAt) : FileRegistry(std::move(path)), failAt_(failAt) {}
  // Every call is counted, so failAt 5 fails the fifth write and lets the others through to the
  // file.
  bool WriteValue(RegKey key, std::string_view name, std::string_view value) override {
    if (++writes_ == failAt_) {
      failed_ = true;
      return false;
    }
    return FileRegistry::WriteValue(key, name, value);
  }
  // ENOSPC is reported only after the injected failure, and it is the number that appears in the
  // save's message.
  int LastError() const override { return failed_ ? ENOSPC : FileRegistry::LastError(); }

 private:
  // failAt_ counts from 1; writes_ includes the failed call.
  int failAt_, writes_ = 0;
  bool failed_ = false;
};

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp rewrites the XXXXXX in place, so pattern must be a writable array.
    char pattern[] = "/tmp/mirel-settings-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    root = dir + "/root";
    fs::create_directories(root + "/include");
    fs::create_directories(root + "/bin");
    // The file's presence is what marks root as a compiler root; its contents are never read here.
    std::ofstream(root + "/include/windows.h") << "/* stand-in */\n";
    file = dir + "/registry";
    where = {root + "/bin/mirel", dir};
  }
  void TearDown() override { fs::remove_all(dir); }

  // A value as a later run sees it, "<missing>" when there is none.
  std::string Stored(const char* keyPath, const std::string& name) {
    FileRegistry r(file);
    RegKey k = r.OpenKey(kCurrentUser, keyPath, RegAccess::Read);
    std::string out = "<missing>";
    // A value that cannot be read also comes back as <missing>.
    if (k != kNoKey && !r.ReadValue(k, name, out, SIZE_MAX)) out = "<missing>";
    if (k != kNoKey) r.CloseKey(k);
    return out;
  }
  void Store(const char* keyPath, const std::string& name, const std::string& value) {
    FileRegistry r(file);
    RegKey k = r.CreateKey(kCurrentUser, keyPath);
    r.WriteValue(k, name, value);
    r.CloseKey(k);
  }
  // ValueNames gives the names in the order they were written.
  std::vector<std::string> StoredNames(const char* keyPath) {
    FileRegistry r(file);
    RegKey k = r.OpenKey(kCurrentUser, keyPath, RegAccess::Read);
    auto names = r.ValueNames(k);
    r.CloseKey(k);
    return names;
  }
  SettingsLoad Load(const SettingsHooks& hooks = {}) {
    FileRegistry r(file);
    SettingsLoad loaded;
    // Every load through this helper is expected to succeed; on failure the messages shown are
    // printed.
    EXPECT_EQ(LoadAllSettings(r, host, where, loaded, hooks), 1) << ::testing::PrintToString(host.Messages());
    return loaded;
  }
  int Save(const Settings& s, const SettingsHooks& hooks = {}) {
    FileRegistry r(file);
    return SaveAllSettings(r, host, where, s, hooks);
  }

  std::string dir, root, file;
  ProgramLocation where;
  ScriptedHost host;
};

TEST(SettingsValues, NumbersReadLikeTheOldStore) {
  struct Case { const char* text; int value; };
  const Case cases[] = {
      {"12abc", 12}, {"", 0}, {"abc", 0}, {"  -7", -7}, {"\t+3", 3}, {"0x10", 0},
      {"- 5", 0}, {"2147483647", INT_MAX}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN},
  };
  // Reads like a base-10 strtol: leading blanks and one sign are allowed, digits stop at the first
  // other character, "0x10" gives 0, a blank after the sign gives 0, and values out of range clamp
  // to INT_MAX or INT_MIN.
  for (const auto& c : cases) EXPECT_EQ(ParseNumber(c.text), c.value) << c.text;
}

TEST(SettingsValues, CompilerRootIsTheProgramsDirectoryWithoutBin) {
  struct Case { const char* program; const char* current; const char* root; };
  const Case cases[] = {
      {"/opt/vot/bin/mirel", "/cwd", "/opt/vot"},
      {"/opt/vot/BIN/mirel", "/cwd", "/opt/vot"},
      {"\"/opt/vot/bin/mirel", "/cwd", "/opt/vot"},
      {"/opt/vot/tools/mirel", "/cwd", "/opt/vot/tools"},
      {"/opt/vot/binaries/mirel", "/cwd", "/opt/vot/binaries"},
      {"/bin/mirel", "/cwd", "/"},
      {"mirel", "/cwd", "/cwd"},
      {"mirel", "", ""},
  };
  // The root is the program's directory less a final bin in any case, with a leading quote
  // removed; only the exact name bin is dropped, so binaries stays. A bare name resolves against
  // current, and an empty current gives an empty root.
  for (const auto& c : cases) EXPECT_EQ(GuessCompilerRoot(c.program, c.current), c.root) << c.program;
}

TEST(SettingsValues, MacroTextTakesThreeDigitsACharacter) {
  EXPECT_TRUE(MacroTextLines("").empty());
  // Each byte becomes three decimal digits of its unsigned value: 'A' is 065, newline 010 and 0xC8
  // 200.
  EXPECT_EQ(MacroTextLines("A\n\xC8"), std::vector<std::string>{"065010200"});
  std::string text22(22, 'a');
  auto lines = MacroTextLines(text22);
  ASSERT_EQ(lines.size(), 2u);
  // A line holds 21 characters at most, 63 digits, so 22 characters need two lines and 21 fit in
  // one.
  EXPECT_EQ(lines[0].size(), 63u);  // 21 characters
  EXPECT_EQ(lines[1], "097");
  EXPECT_EQ(MacroTextLines(std::string(21, 'a')).size(), 1u);
}

TEST(SettingsValues, AcceleratorsAndOpenFilesKeepTheirForms) {
  // Each field is right-aligned in four columns: "   5", " 112", "1156" and "   9" run together.
  EXPECT_EQ(AcceleratorText({5, 112, 1156, 9}), "   5 1121156   9");
  EXPECT_EQ(ParseAccelerator("   5 1121156   1"), (AcceleratorSetting{5, 112, 1156, 9}));
  // Fields are read four characters at a time, so a short text leaves the third value 0.
  EXPECT_EQ(ParseAccelerator("  12  40"), (AcceleratorSetting{12, 40, 0, 8}));

  EXPECT_EQ(OpenFileText({"/src/a.c", 10, 1, 2, 300, 400}, false), "/src/a.c 10 1 2 300 400");
  // The second argument quotes the name even when it has no blank.
  EXPECT_EQ(OpenFileText({"/src/a.c", 10, 1, 2, 300, 400}, true), "\"/src/a.c\" 10 1 2 300 400");
  // A name with a blank would come back cut: it is quoted.
  EXPECT_EQ(OpenFileText({"/my src/a.c", 0, -1, -1, 0, 0}, false), "\"/my src/a.c\" 0 -1 -1 0 0");
  struct Case { const char* text; OpenFileEntry entry; };
  const Case cases[] = {
      {"/src/a.c 10 1 2 300 400", {"/src/a.c", 10, 1, 2, 300, 400}},
      {"\"/my src/a.c\" 0 -1 -1 0 0", {"/my src/a.c", 0, -1, -1, 0, 0}},
      {"/src/b.c", {"/src/b.c", 0, 0, 0, 0, 0}},
      {"/src/c.c 7 junk", {"/src/c.c", 7, 0, 0, 0, 0}},
      {"\"/unclosed 1 2", {"/unclosed 1 2", 0, 0, 0, 0, 0}},
  };
  // Numbers missing or unreadable after the name read 0, and an opening quote with no closing one
  // takes the rest of the text as the name.
  for (const auto& c : cases) EXPECT_EQ(ParseOpenFile(c.text), c.entry) << c.text;
}

TEST_F(SettingsTest, FirstRunFindsTheRootBesideTheProgram) {
  // With the program in root/bin the root is found beside it; the compiler's include and lib paths
  // are written, but none of the editor's own values.
  SettingsLoad loaded = Load();
  EXPECT_EQ(loaded.compilerRoot, root);
  EXPECT_EQ(loaded.settings, DefaultSettings(root, dir));
  EXPECT_EQ(loaded.settings.winHelpDataBase, root + "/bin/win32.hlp");
  EXPECT_TRUE(host.shown.empty());
  EXPECT_EQ(Stored("Software\\vot\\Compiler", "includepath"), root + "/include");
  EXPECT_EQ(Stored("Software\\vot\\Compiler", "libpath"), root + "/lib");
  EXPECT_TRUE(StoredNames(kMirelKey).empty());

  // A later start from elsewhere takes the root from the include path and asks nothing.
  where = {dir + "/elsewhere/mirel", dir};
  EXPECT_EQ(Load().compilerRoot, root);
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(SettingsTest, FirstRunAsksForTheRootWhenTheProgramIsElsewhere) {
  where = {dir + "/elsewhere/bin/mirel", dir};
  // The queued text answers the folder prompt, and the chosen root is accepted.
  host.texts.push_back(root);
  EXPECT_EQ(Load().compilerRoot, root);
  ASSERT_EQ(host.shown.size(), 1u);
  // The prompt uses catalogue texts 94 and 93 as its title and text.
  EXPECT_EQ(host.shown[0].title, Text(94));
  EXPECT_EQ(host.shown[0].text, Text(93));
}

TEST_F(SettingsTest, FirstRunFailsWhenTheUserCancelsOrChoosesWrongly) {
  where = {dir + "/elsewhere/bin/mirel", dir};
  for (bool cancel : {true, false}) {
    host.Clear();
    if (!cancel) host.texts.push_back(dir + "/nothing");
    FileRegistry r(file);
    SettingsLoad loaded;
    EXPECT_EQ(LoadAllSettings(r, host, where, loaded), 0);
    EXPECT_EQ(loaded.compilerRoot, dir + "/elsewhere/bin");  // the program's directory
    EXPECT_EQ(loaded.settings, DefaultSettings(loaded.compilerRoot, dir));
    if (!cancel) {
      EXPECT_TRUE(host.Showed(FormatText(4036, (dir + "/nothing/include/windows.h").c_str())));
    }
  }
  // A failed first run writes nothing under either key.
  EXPECT_EQ(Stored(kMirelKey, "Tabsize"), "<missing>");
  EXPECT_EQ(Stored("Software\\vot\\Compiler", "includepath"), "<missing>");
}

TEST_F(SettingsTest, AnIncludePathWithoutSeparatorIsReported) {
  Load();
  // An include path with no directory separator gives no root, so the program's directory is used
  // and two messages are shown.
  Store("Software\\vot\\Compiler", "includepath", "include");
  host.Clear();
  SettingsLoad loaded = Load();
  EXPECT_EQ(loaded.compilerRoot, root + "/bin");  // the program's directory
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{
                                 Text(3963),
                                 "Incorrect value for Include path in the registry\nKey: includePath"}));
}

TEST_F(SettingsTest, AKeyMadeByAnotherToolBeforeTheFirstStartGetsTheCompilerPathThen) {
  // As "registry set" does on a new file: the IDE's key, but not the compiler's.
  Store(kMirelKey, "Tabsize", "8");
  // The editor's key exists but the compiler's does not, so the first-run search still runs and
  // writes the include path.
  SettingsLoad loaded = Load();
  EXPECT_TRUE(host.Messages().empty()) << ::testing::PrintToString(host.Messages());
  EXPECT_EQ(loaded.compilerRoot, root);
  EXPECT_EQ(loaded.settings.tabsize, 8);
  EXPECT_EQ(Stored("Software\\vot\\Compiler", "includepath"), root + "/include");
  // Later starts, and the project defaults, read it from there.
  where = {dir + "/elsewhere/mirel", dir};
  EXPECT_EQ(Load().compilerRoot, root);
  EXPECT_TRUE(host.Messages().empty());

  // Where the program is not beside a compiler and the user cancels, the load says what is wrong.
  fs::remove(file);
  Store(kMirelKey, "Tabsize", "8");
  SettingsLoad unrepaired = Load();
  EXPECT_EQ(unrepaired.compilerRoot, dir + "/elsewhere");
  EXPECT_EQ(host.Messages(), (std::vector<std::string>{
                                 Text(3963),
                                 "Incorrect value for Include path in the registry\nKey: includePath"}));
}

TEST_F(SettingsTest, EveryValueRoundTripsInTheOrderOfTheTable) {
  // A real file is needed, since a WinHelpDataBase naming a missing file reads back as the
  // default.
  std::ofstream(root + "/bin/help.hlp") << "help";
  Settings s = DefaultSettings(root, dir);
  s.statusBar = {10, 20, 300, 40};
  s.tabsize = 8;
  // 0xFFFF is the largest value that survives the 16-bit read of findFlags.
  s.findFlags = 0xFFFF;
  s.commentColor = 0x00112233;
  s.keywordColor = 0x00FFFFFF;
  s.outputWndHeight = -120;
  s.editorFlags = 127;
  s.grep = 5;
  s.fontHeight = -16;
  s.fontStyle = 700;
  s.print = 7;
  s.frameZoomed = 1;
  s.fontFamily = 2;
  s.textColor = 0x00010203;
  s.backgroundColor = 0;
  s.printerFontName = "Lucida Console";
  s.printerFontSize = 12;
  s.subScroll = 10;
  s.utilities = {{1300, "grep", "/bin/grep", "-n main *.c", "/src"},
                 {1301, "lint", "/usr/bin/lint", "", ""}};
  s.macros = {{"a", 3, std::string("for (i = 0; i < n; i++) {\n\t\n}\n")},
              {"B", 0, "x\xE9\\"}};
  s.accelerators = {{5, 112, 1156, 9}, {17, 65, 1102, 12}};
  s.includeFlags = 0;
  s.winHelpDataBase = root + "/bin/help.hlp";
  s.winHelpComp = "hc.exe";
  s.currentDir = "/work/src";
  s.fontName = "DejaVu Sans Mono";
  s.debuggerArguments = "-v \"two words\"";
  s.debuggerDir = "/work/run";
  s.debuggerExeName = "/work/run/prog.exe";
  s.debuggerFlags = 3;
  s.currentFile = "/work/src/main.c";
  s.frameX = -4;
  s.frameY = 8;
  s.frameCX = 1024;
  s.frameCY = 768;
  s.openFiles = {{"/work/src/main.c", 12, 0, 0, 500, 400}, {"/work/my src/x.c", 0, -1, -1, 0, 0}};
  Load();  // the first run made the keys
  SettingsHooks hooks;
  // Each hook writes one value, so Language1 and CurrentProject appear at their places in the
  // order checked below.
  hooks.saveLanguages = [](SettingsStore& store) { return store.WriteString("Language1", "C"); };
  hooks.saveProjectValues = [](SettingsStore& store) {
    return store.WriteString("CurrentProject", "");
  };
  // The save returns 1 and shows nothing when every write succeeds.
  ASSERT_EQ(Save(s, hooks), 1);
  EXPECT_TRUE(host.shown.empty());
  // Every field must come back, including negative sizes, names with blanks and macro text with
  // tabs and newlines.
  EXPECT_EQ(Load().settings, s);

  const std::vector<std::string> order = {
      "StatusBar", "Tabsize", "FindFlags", "CommentColor", "KeywordColor", "OutputWndHeight",
      "EditorFlags", "Grep", "FontHeight", "FontStyle", "Print", "FrameZoomed", "FontFamily",
      "TextColor", "BackgroundColor", "PrinterFontName", "PrinterFontSize", "SubScroll",
      "NumberOfUtilities", "Util1Nickname", "Util1Progname", "Util1ProgArgs", "Util1StartDir",
      "Util1ID", "Util2Nickname", "Util2Progname", "Util2ProgArgs", "Util2StartDir", "Util2ID",
      "Language1", "Macros", "Macro1Code", "Macro1Position", "Macro1Length", "Macro1TextLine0",
      "Macro1TextLine1", "Macro2Code", "Macro2Position", "Macro2Length", "Macro2TextLine0",
      "Accelerators", "Accel1", "Accel2", "CurrentProject", "IncludeFlags", "WinHelpDataBase",
      "WinHelpComp", "CurrentDir", "FontName", "DebuggerArguments", "DebuggerDir",
      "DebuggerExeName", "DebuggerFlags", "CurrentFile", "FrameX", "FrameY", "FrameCX", "FrameCY",
      "OpenFiles", "OpenFile1", "OpenFile2"};
  // Each list writes its count first, then numbered entries from 1.
  EXPECT_EQ(StoredNames(kMirelKey), order);
  EXPECT_EQ(Stored(kMirelKey, "StatusBar"), "10,20,300,40");
  EXPECT_EQ(Stored(kMirelKey, "FindFlags"), "65535");
  EXPECT_EQ(Stored(kMirelKey, "KeywordColor"), "16777215");
  EXPECT_EQ(Stored(kMirelKey, "Accel1"), "   5 1121156   9");
  // 'x', 0xE9 and the backslash give 120, 233 and 092.
  EXPECT_EQ(Stored(kMirelKey, "Macro2TextLine0"), "120233092");
  EXPECT_EQ(Stored(kMirelKey, "OpenFile2"), "\"/work/my src/x.c\" 0 -1 -1 0 0");
}

TEST_F(SettingsTest, ValuesOfTheWrongFormFallBackAsTheyShould) {
  Load();
  struct Case { const char* name; std::string value; };
  const Case stored[] = {
      {"Tabsize", ""},                        // empty reads 0, not the default
      {"FontHeight", "12abc"},                 // reads 12
      {"Print", std::string(600, '7')},        // too long: missing, default stays
      {"PrinterFontName", std::string(512, 'x')},
      {"SubScroll", "0"},
      {"FontName", ""},
      {"CurrentFile", "untitled"},
      {"WinHelpDataBase", "/no/such/file.hlp"},
      {"StatusBar", "1,2"},
      {"FindFlags", "70000"},                  // 16 bits
  };
  // Values are stored raw, without the save's own formatting.
  for (const auto& c : stored) Store(kMirelKey, c.name, c.value);
  Settings s = Load().settings;
  Settings defaults = DefaultSettings(root, dir);
  EXPECT_EQ(s.tabsize, 0);
  EXPECT_EQ(s.fontHeight, 12);
  EXPECT_EQ(s.print, defaults.print);
  EXPECT_EQ(s.printerFontName, defaults.printerFontName);
  // A SubScroll of 0 reads as 1, as a negative one does below.
  EXPECT_EQ(s.subScroll, 1);
  // An empty font name falls back to Courier, and "untitled" as the current file reads as empty.
  EXPECT_EQ(s.fontName, "Courier");
  EXPECT_EQ(s.currentFile, "");
  EXPECT_EQ(s.winHelpDataBase, root + "/bin/win32.hlp");
  // A status bar with two numbers fills the rest with 0.
  EXPECT_EQ(s.statusBar, (ScreenRect{1, 2, 0, 0}));
  // Only 16 bits are kept: 70000 reads as 4464.
  EXPECT_EQ(s.findFlags, 70000 - 65536);
  Store(kMirelKey, "SubScroll", "-3");
  EXPECT_EQ(Load().settings.subScroll, 1);
  // None of these fallbacks shows a message.
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(SettingsTest, BackupFileOneTurnsBackupsOnOnce) {
  Load();
  Store(kMirelKey, "EditorFlags", "1");
  Store(kMirelKey, "BackupFile", "1");
  // BackupFile 1 adds kGenerateBackups once and is written back as 0, so the next load leaves
  // editorFlags alone; any other value, such as 2, does nothing.
  EXPECT_EQ(Load().settings.editorFlags, 1 | kGenerateBackups);
  EXPECT_EQ(Stored(kMirelKey, "BackupFile"), "0");
  EXPECT_EQ(Load().settings.editorFlags, 1);
  Store(kMirelKey, "BackupFile", "2");
  EXPECT_EQ(Load().settings.editorFlags, 1);
}

TEST_F(SettingsTest, ListsStopAtTheirFirstGap) {
  Load();
  const std::pair<const char*, const char*> values[] = {
      {"NumberOfUtilities", "3"},
      {"Util1Nickname", "first"}, {"Util1Progname", "p1"}, {"Util1ProgArgs", ""},
      {"Util1StartDir", ""}, {"Util1ID", "1300"},
      {"Util2Nickname", "second"}, {"Util2ProgArgs", ""}, {"Util2StartDir", ""},  // no Progname
      {"Util3Nickname", "a nickname too long"}, {"Util3Progname", "p3"}, {"Util3ProgArgs", "-x"},
      {"Util3StartDir", "/d"},  // no ID: 0
      {"Macros", "3"},
      {"Macro1Code", "q"}, {"Macro1Position", "1"}, {"Macro1Length", "2"},
      {"Macro1TextLine0", "104105"},
      {"Macro2Code", "r"}, {"Macro2Length", "0"},  // ends the macros
      {"Macro3Code", "s"}, {"Macro3Length", "1"}, {"Macro3TextLine0", "115"},
      {"Accelerators", "3"}, {"Accel1", "   1  65 100   8"}, {"Accel3", "   3  66 101   8"},
      {"OpenFiles", "3"}, {"OpenFile1", "/a.c 1 2 3 4 5"}, {"OpenFile3", "/c.c 1 2 3 4 5"},
  };
  for (const auto& [name, value] : values) Store(kMirelKey, name, value);
  // Utilities are read from the count downward, macros, accelerators and open files upward; each
  // list ends at its first incomplete entry.
  Settings s = Load().settings;
  ASSERT_EQ(s.utilities.size(), 1u);  // read from 3 down, stopped at 2
  // A missing ID reads 0, and the nickname keeps its first 11 characters.
  EXPECT_EQ(s.utilities[0], (Utility{0, "a nickname ", "p3", "-x", "/d"}));  // cut to 11
  // Macro2's length of 0 ends the macros, and "104105" gives "hi" at three digits a character.
  EXPECT_EQ(s.macros, (std::vector<MacroSetting>{{"q", 1, "hi"}}));
  EXPECT_EQ(s.accelerators, (std::vector<AcceleratorSetting>{{1, 65, 100, 8}}));
  EXPECT_EQ(s.openFiles, (std::vector<OpenFileEntry>{{"/a.c", 1, 2, 3, 4, 5}}));
}

TEST_F(SettingsTest, AnOpenProjectKeepsTheOpenFilesItself) {
  Load();
  Store(kMirelKey, "OpenFiles", "1");
  Store(kMirelKey, "OpenFile1", "/old.c 0 0 0 0 0");
  std::vector<std::string> calls;
  SettingsHooks hooks;
  // With a project open, the load skips the stored open files and the save leaves them as they
  // were; the hooks run in the order checked.
  hooks.projectOpen = [] { return true; };
  hooks.loadLanguages = [&](SettingsStore&) { calls.push_back("languages"); };
  hooks.loadProjectValues = [&](SettingsStore&) { calls.push_back("project values"); };
  hooks.loadProject = [&] { calls.push_back("project"); return 1; };
  hooks.saveProject = [&] { calls.push_back("save project"); return 1; };
  EXPECT_TRUE(Load(hooks).settings.openFiles.empty());
  EXPECT_EQ(calls, (std::vector<std::string>{"languages", "project values", "project"}));
  Settings s = DefaultSettings(root, dir);
  s.openFiles = {{"/new.c", 0, 0, 0, 0, 0}};
  EXPECT_EQ(Save(s, hooks), 1);
  EXPECT_EQ(calls.back(), "save project");
  EXPECT_EQ(Stored(kMirelKey, "OpenFile1"), "/old.c 0 0 0 0 0");
}

TEST_F(SettingsTest, AFailedWriteStopsTheSaveAndKeepsWhatWasWritten) {
  Load();
  Settings s = DefaultSettings(root, dir);
  s.tabsize = 2;
  s.fontStyle = 400;
  {
    FailingRegistry r(file, 5);  // the fifth write, KeywordColor, fails
    EXPECT_EQ(SaveAllSettings(r, host, where, s), 0);
  }
  // The message carries the error number, 28 here for ENOSPC.
  EXPECT_EQ(host.Messages(), std::vector<std::string>{"Error 28 writing to the registry"});
  // The values written before the failure stay in the file; no write after it is attempted.
  EXPECT_EQ(StoredNames(kMirelKey),
            (std::vector<std::string>{"StatusBar", "Tabsize", "FindFlags", "CommentColor"}));
  EXPECT_EQ(Stored(kMirelKey, "Tabsize"), "2");
  EXPECT_EQ(Stored(kMirelKey, "FontStyle"), "<missing>");
}

TEST_F(SettingsTest, ASaveThatCannotReachTheDiskIsReportedOnce) {
  std::ofstream(dir + "/blocker") << "x";
  // A regular file where a directory is needed makes the registry file unreachable, with ENOTDIR.
  file = dir + "/blocker/registry";
  // The save fails and shows a single message.
  EXPECT_EQ(Save(DefaultSettings(root, dir)), 0);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Format("Error %d writing to the registry", ENOTDIR)});
}

TEST_F(SettingsTest, ADamagedFileKeepsWhatCouldBeReadAndGivesOneMessage) {
  // Only the header and one value are present before the file ends.
  std::ofstream(file) << "mirel-registry 1\n[Software\\vot\\Mirel]\nTabsize = 9\n";  // cut short
  SettingsLoad loaded = Load();
  Settings expected = DefaultSettings(root, dir);
  expected.tabsize = 9;
  EXPECT_EQ(loaded.settings, expected);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_NE(host.Messages()[0].find("is damaged"), std::string::npos);
  // The damaged file is moved aside with a .bad suffix, and the next load shows nothing.
  EXPECT_TRUE(fs::exists(file + ".bad"));
  host.Clear();
  Load();
  EXPECT_TRUE(host.shown.empty());
}

TEST_F(SettingsTest, StoreKeepsProjectSubkeys) {
  FileRegistry r(file);
  SettingsStore store(r, host, where);
  // Open with a name and true creates that subkey under the editor's key; Open with no name opens
  // the key itself.
  ASSERT_EQ(store.Open("proj1", true), 1);
  EXPECT_EQ(store.WriteString("Name", "proj1"), 1);
  EXPECT_TRUE(store.settingsWritten());
  ASSERT_EQ(store.Close(), 1);
  ASSERT_EQ(store.Open(), 1);
  store.Close();
  ASSERT_EQ(store.Open("proj2", true), 1);
  // The value's name comes from catalogue entry 4522, and reading DebuggerArguments back shows it
  // is that one.
  EXPECT_EQ(store.WriteNumberById(4522, 7), 1);
  EXPECT_EQ(store.ReadNumber("DebuggerArguments", 0), 7);
  EXPECT_EQ(store.SubkeyNames(), (std::vector<std::string>{"proj1", "proj2"}));
  // Subkey names match without regard to case: PROJ1 deletes proj1, and the second delete finds
  // nothing and returns 0.
  EXPECT_EQ(store.DeleteSubkey("PROJ1"), 1);
  EXPECT_EQ(store.DeleteSubkey("proj1"), 0);
  store.Close();
  EXPECT_EQ(Stored("Software\\vot\\Mirel\\proj2", "DebuggerArguments"), "7");
  EXPECT_EQ(Stored("Software\\vot\\Mirel\\proj1", "Name"), "<missing>");
}

}  // namespace
}  // namespace mirel
