/*
 * Checks FileRegistry, a Win32-style registry kept in a text file, and the ParseRegistry and
 * SerializeRegistry functions for that format. Keys are opened or created by backslash paths under
 * kCurrentUser or another handle, and values are written and read through the handles. Closing a
 * key that was written saves the file, keeping what other stores saved into it meanwhile. Each
 * refused call leaves an errno-style code in LastError, and a damaged file is kept as a .bad copy
 * and reported once through TakeProblem. The console front end and the choice of file from the
 * environment are checked too.
 */
#include "platform/registry.h"
#include "platform/registry_format.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <sstream>

#include "../mirelc_runner.h"

namespace mirel {
namespace {

namespace fs = std::filesystem;

// Reads in binary mode so carriage returns and zero bytes come back as stored.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the bytes as given, replacing any earlier content.
void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

class RegistryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp fills in the XXXXXX in place, giving each test its own fresh directory.
    char pattern[] = "/tmp/mirel-registry-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
    file = dir + "/registry";
  }
  void TearDown() override { fs::remove_all(dir); }

  // Writes name = value into the key at path and closes it, which saves.
  static void Put(Registry& r, const char* path, const char* name, const std::string& value) {
    RegKey k = r.CreateKey(kCurrentUser, path);
    ASSERT_NE(k, kNoKey);
    ASSERT_TRUE(r.WriteValue(k, name, value));
    ASSERT_TRUE(r.CloseKey(k));
  }
  // Returns the value, or "<no key>" when the key cannot be opened, or "<missing>" when the key
  // lacks the value; the damage tests compare against these markers.
  static std::string Get(Registry& r, const char* path, const char* name) {
    RegKey k = r.OpenKey(kCurrentUser, path, RegAccess::Read);
    std::string out = "<no key>";
    if (k == kNoKey) return out;
    if (!r.ReadValue(k, name, out)) out = "<missing>";
    r.CloseKey(k);
    return out;
  }

  std::string dir, file;
};

TEST_F(RegistryTest, EveryByteAndNameSurvivesTheFile) {
  std::string allBytes;
  // All 256 byte values, spread over the "bytes" and zero-byte cases split at 200.
  for (int c = 0; c < 256; ++c) allBytes += static_cast<char>(c);
  struct Case { std::string name, value; };
  const Case cases[] = {
      {"Tabsize", "4"},
      {"empty", ""},
      {"", "the unnamed value"},
      {"lines", "one\ntwo\r\nthree\\n not an escape\\"},
      {"blanks", "  leading and trailing  "},
      {"a = b", "= c ="},
      {"[looks like a key]", "x"},
      {"# looks like a comment", "y"},
      {"end", "end"},
      {"utf8 \xc3\xa4", "gr\xc3\xbc\xc3\x9f"},
      {"bytes", allBytes.substr(0, 200)},
      {std::string("nul\0name", 8), allBytes.substr(200)},
  };
  {
    FileRegistry r(file);
    RegKey k = r.CreateKey(kCurrentUser, "Software\\vot\\Mirel");
    ASSERT_NE(k, kNoKey);
    for (const auto& c : cases) ASSERT_TRUE(r.WriteValue(k, c.name, c.value));
    ASSERT_TRUE(r.CloseKey(k));
  }
  // A fresh store must read the file with no problem and find every name and value.
  FileRegistry again(file);
  EXPECT_EQ(again.TakeProblem(), "");
  RegKey k = again.OpenKey(kCurrentUser, "Software\\vot\\Mirel", RegAccess::Read);
  ASSERT_NE(k, kNoKey);
  std::vector<std::string> names;
  for (const auto& c : cases) {
    std::string out;
    EXPECT_TRUE(again.ReadValue(k, c.name, out)) << c.name;
    EXPECT_EQ(out, c.value) << c.name;
    names.push_back(c.name);
  }
  // ValueNames lists names in the order they were first written.
  EXPECT_EQ(again.ValueNames(k), names);
  // The file stays readable: one line a value, no raw control bytes.
  std::string text = ReadText(file);
  // The expected text shows the encoding: newline as \n, carriage return as \r, backslash doubled,
  // an = in a name as \x3D, and a trailing blank as \x20. The file ends with an "end" line.
  EXPECT_NE(text.find("\n[Software\\vot\\Mirel]\nTabsize = 4\n"), std::string::npos);
  EXPECT_NE(text.find("\nlines = one\\ntwo\\r\\nthree\\\\n not an escape\\\\\n"), std::string::npos);
  // Leading blanks of a value stay raw after " = "; only the last of the two trailing blanks is
  // escaped.
  EXPECT_NE(text.find("\nblanks =   leading and trailing \\x20\n"), std::string::npos);
  EXPECT_NE(text.find("\na \\x3D b = = c =\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("\nend\n"));
}

TEST_F(RegistryTest, NamesIgnoreCaseAndKeepTheirOrder) {
  FileRegistry r(file);
  RegKey k = r.CreateKey(kCurrentUser, "SOFTWARE\\vot\\Mirel");
  for (const char* name : {"zeta", "Alpha", "mid"}) r.WriteValue(k, name, name);
  // ALPHA matches Alpha, so the value is replaced while the name keeps its first spelling and
  // place.
  r.WriteValue(k, "ALPHA", "again");  // replaces in place
  for (const char* sub : {"proj2", "Proj1", "other"}) r.CloseKey(r.CreateKey(k, sub));
  // PROJ1 matches Proj1, so no second subkey appears.
  r.CloseKey(r.CreateKey(k, "PROJ1"));  // already there
  EXPECT_EQ(r.ValueNames(k), (std::vector<std::string>{"zeta", "Alpha", "mid"}));
  EXPECT_EQ(r.SubkeyNames(k), (std::vector<std::string>{"proj2", "Proj1", "other"}));
  r.CloseKey(k);
  // Each level of a path and each value name is looked up regardless of case.
  EXPECT_EQ(Get(r, "software\\VOT\\mirel", "alpha"), "again");
  // The top level keeps the spelling it was first created with.
  EXPECT_EQ(r.SubkeyNames(kCurrentUser), std::vector<std::string>{"SOFTWARE"});
}

TEST_F(RegistryTest, ReadsOfLongValuesFailAtTheCapacity) {
  FileRegistry r(file);
  RegKey k = r.CreateKey(kCurrentUser, "Software\\vot");
  // With the default capacity 511 bytes read back and 512 fail; a capacity of 513 passed as the
  // last argument lets the 512-byte value through.
  r.WriteValue(k, "fits", std::string(511, 'a'));
  r.WriteValue(k, "long", std::string(512, 'b'));
  std::string out = "old";
  EXPECT_TRUE(r.ReadValue(k, "fits", out));
  EXPECT_EQ(out.size(), 511u);
  EXPECT_FALSE(r.ReadValue(k, "long", out));
  EXPECT_EQ(r.LastError(), EOVERFLOW);
  // A failed read empties out rather than leaving "old" in it.
  EXPECT_EQ(out, "");
  EXPECT_TRUE(r.ReadValue(k, "long", out, 513));
  EXPECT_FALSE(r.ReadValue(k, "missing", out));
  EXPECT_EQ(r.LastError(), ENOENT);
  r.CloseKey(k);
}

TEST_F(RegistryTest, RefusesWhatAWin32StoreRefuses) {
  FileRegistry r(file);
  r.CloseKey(r.CreateKey(kCurrentUser, "Software\\vot"));
  // A key opened for reading refuses writes, creates and deletes below it, each with EACCES.
  RegKey readOnly = r.OpenKey(kCurrentUser, "Software", RegAccess::Read);
  ASSERT_NE(readOnly, kNoKey);
  RegKey writable = r.OpenKey(kCurrentUser, "Software", RegAccess::Full);
  struct Case {
    const char* what;
    std::function<bool()> attempt;
    int error;
  };
  const Case cases[] = {
      {"write through a read-only key", [&] { return r.WriteValue(readOnly, "x", "1"); }, EACCES},
      {"create below a read-only key", [&] { return r.CreateKey(readOnly, "sub") != kNoKey; }, EACCES},
      {"delete below a read-only key", [&] { return r.DeleteKey(readOnly, "vot"); }, EACCES},
      {"value on the top key", [&] { return r.WriteValue(kCurrentUser, "x", "1"); }, EACCES},
      {"missing key",
       [&] { return r.OpenKey(kCurrentUser, "Software\\none", RegAccess::Read) != kNoKey; }, ENOENT},
      {"delete a missing value", [&] { return r.DeleteValue(writable, "x"); }, ENOENT},
      {"delete a missing key", [&] { return r.DeleteKey(writable, "none"); }, ENOENT},
      {"empty level", [&] { return r.CreateKey(kCurrentUser, "Software\\\\x") != kNoKey; }, EINVAL},
      {"trailing backslash", [&] { return r.CreateKey(kCurrentUser, "Software\\") != kNoKey; }, EINVAL},
      {"newline in a key name", [&] { return r.CreateKey(kCurrentUser, "a\nb") != kNoKey; }, EINVAL},
      {"key name too long",
       [&] { return r.CreateKey(kCurrentUser, std::string(256, 'k')) != kNoKey; }, EINVAL},
      {"unknown handle", [&] { return r.WriteValue(9999, "x", "1"); }, EBADF},
      {"closing an unknown handle", [&] { return r.CloseKey(9999); }, EBADF},
  };
  // All cases share r, so each LastError is checked straight after its own failed attempt.
  for (const auto& c : cases) {
    EXPECT_FALSE(c.attempt()) << c.what;
    EXPECT_EQ(r.LastError(), c.error) << c.what;
  }
  r.CloseKey(writable);
  r.CloseKey(readOnly);
}

TEST_F(RegistryTest, DeletingAKeyTakesItsSubkeysAndStays) {
  {
    FileRegistry r(file);
    Put(r, "Software\\vot\\Mirel\\proj\\deep", "a", "1");
    Put(r, "Software\\vot\\Compiler", "includepath", "/root/include");
    RegKey mirel = r.OpenKey(kCurrentUser, "Software\\vot\\Mirel", RegAccess::Full);
    // deep is opened through mirel's handle with a relative path.
    RegKey deep = r.OpenKey(mirel, "proj\\deep", RegAccess::Read);
    // "PROJ" matches proj regardless of case, and its subkey deep goes with it.
    ASSERT_TRUE(r.DeleteKey(mirel, "PROJ"));
    std::string out;
    // The open handle to deep still exists but its key is gone, so reads fail with ENOENT.
    EXPECT_FALSE(r.ReadValue(deep, "a", out));
    EXPECT_EQ(r.LastError(), ENOENT);
    EXPECT_TRUE(r.SubkeyNames(mirel).empty());
    // An empty subkey name is refused rather than deleting mirel itself.
    EXPECT_FALSE(r.DeleteKey(mirel, ""));  // a key does not delete itself through its handle
    r.CloseKey(deep);
    r.CloseKey(mirel);
  }
  FileRegistry again(file);
  // The deletion reached the file, so a fresh store finds no proj.
  EXPECT_EQ(Get(again, "Software\\vot\\Mirel\\proj", "a"), "<no key>");
  EXPECT_EQ(Get(again, "Software\\vot\\Compiler", "includepath"), "/root/include");
}

TEST_F(RegistryTest, TwoStoresSavingIntoOneFileKeepBothChanges) {
  {
    FileRegistry seed(file);
    Put(seed, "Software\\vot\\Mirel", "shared", "old");
    Put(seed, "Software\\vot\\Mirel", "gone", "soon");
    Put(seed, "Software\\vot\\Mirel\\old project", "Name", "old project");
  }
  // Both stores read the seeded file before either saves.
  FileRegistry a(file), b(file);
  RegKey ka = a.OpenKey(kCurrentUser, "Software\\vot\\Mirel", RegAccess::Full);
  RegKey kb = b.OpenKey(kCurrentUser, "Software\\vot\\Mirel", RegAccess::Full);
  a.WriteValue(ka, "FromA", "1");
  a.WriteValue(ka, "shared", "a's");
  a.DeleteKey(ka, "old project");
  b.WriteValue(kb, "FromB", "2");
  b.DeleteValue(kb, "gone");
  b.CloseKey(b.CreateKey(kb, "new project"));
  ASSERT_TRUE(a.CloseKey(ka));
  ASSERT_TRUE(b.CloseKey(kb));  // b saves last, on top of a's file
  // Each store sees both sets of changes. These are a's new and replaced values and a's deleted
  // subkey gone, plus b's new value and subkey and b's deleted value gone, in the order shared,
  // FromA, FromB.
  for (FileRegistry* r : {&b, &a}) {
    // a sees b's save the next time it opens a key.
    RegKey k = r->OpenKey(kCurrentUser, "Software\\vot\\Mirel", RegAccess::Read);
    EXPECT_EQ(r->ValueNames(k), (std::vector<std::string>{"shared", "FromA", "FromB"}));
    EXPECT_EQ(r->SubkeyNames(k), std::vector<std::string>{"new project"});
    std::string out;
    r->ReadValue(k, "shared", out);
    EXPECT_EQ(out, "a's");
    r->CloseKey(k);
  }
}

TEST_F(RegistryTest, ProcessesSavingAtOnceLoseNothing) {
  // Four forked writers each save 15 times, each time a value named w<writer>_<round>, and all 4 *
  // 15 = 60 names must be in the file at the end.
  constexpr int kWriters = 4, kRounds = 15;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // The child leaves with _exit, which skips atexit handlers and static destructors, so the
    // parent's test state is not torn down twice.
    if (pid == 0) {
      FileRegistry r(file);
      bool ok = true;
      for (int i = 0; i < kRounds; ++i) {
        RegKey k = r.CreateKey(kCurrentUser, "Software\\vot\\Mirel");
        ok = ok && r.WriteValue(k, "w" + std::to_string(w) + "_" + std::to_string(i), "v");
        ok = ok && r.CloseKey(k);
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  FileRegistry r(file);
  RegKey k = r.OpenKey(kCurrentUser, "Software\\vot\\Mirel", RegAccess::Read);
  EXPECT_EQ(r.ValueNames(k).size(), static_cast<size_t>(kWriters * kRounds));
  r.CloseKey(k);
}

TEST_F(RegistryTest, ADamagedFileCostsOnlyItsBadLinesAndKeepsACopy) {
  // good is 59 bytes. Dropping its last 5 removes "\nend\n" and keeps "Tabsize = 8", while its
  // first 30 end two bytes into "[Software\\vot]".
  const std::string good =
      "mirel-registry 1\n[Software]\n[Software\\vot]\nTabsize = 8\nend\n";
  struct Case {
    std::string bytes;
    const char* tabsize;  // what is read of the damaged file
  } cases[] = {
      {"", "<no key>"},                                          // emptied
      {good.substr(0, good.size() - 5), "8"},                    // cut short before "end"
      {good.substr(0, 30), "<no key>"},                          // cut inside a key line
      {"garbage\n" + good, "<no key>"},                          // no format line
      {"mirel-registry 2\n[Software]\nend\n", "<no key>"},       // a later format
      {"mirel-registry 1\nTabsize = 8\n[Software]\nend\n", "<no key>"},  // value before a key
      {"mirel-registry 1\n[Software\\vot]\nTabsize=8\nx = 1\nend\n", "<missing>"},  // no blanks
      {"mirel-registry 1\n[Software\\vot]\nbad = \\q\nTabsize = 8\nend\n", "8"},   // bad escape
      {"mirel-registry 1\n[Software\\vot]\nbad = \\x4\nTabsize = 8\nend\n", "8"},  // short hex
      {"mirel-registry 1\n[Software\\\\vot]\nTabsize = 1\n[Software\\vot]\nTabsize = 8\nend\n",
       "8"},                                                     // empty key level, its value too
      {"mirel-registry 1\n[]\nend\n", "<no key>"},               // no key name
      {good + "[Software\\late]\n", "8"},                        // text after the end line
      {std::string("mirel-registry 1\n[Software\\vot]\nx = a\0b\nTabsize = 8\nend\n", 56),
       "8"},                                                     // zero byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bytes);
    WriteText(file, c.bytes);
    // Copies left by earlier cases are removed so each case starts with none.
    for (const char* copy : {".bad", ".bad.2"}) fs::remove(file + copy);
    FileRegistry r(file);
    std::string problem = r.TakeProblem();
    // The damage is reported on reading and only once, and the .bad copy holds exactly the damaged
    // bytes.
    EXPECT_NE(problem.find("is damaged"), std::string::npos) << problem;
    EXPECT_EQ(r.TakeProblem(), "");
    EXPECT_EQ(ReadText(file + ".bad"), c.bytes);
    EXPECT_EQ(Get(r, "Software\\vot", "Tabsize"), c.tabsize);
    // Saving writes a sound file with what was read; the damaged bytes stay in the copy, also
    // when another program reads the same damage.
    FileRegistry other(file);
    // A second store reading the same damage reports it as well.
    EXPECT_NE(other.TakeProblem(), "");
    Put(r, "Software\\vot", "Indent", "3");
    EXPECT_EQ(r.TakeProblem(), "");  // the same damage is reported once
    EXPECT_EQ(ReadText(file + ".bad"), c.bytes);
    // The second store made no further copy for the same damage.
    EXPECT_FALSE(fs::exists(file + ".bad.2"));
    FileRegistry again(file);
    EXPECT_EQ(again.TakeProblem(), "");
    EXPECT_EQ(Get(again, "Software\\vot", "Indent"), "3");
    // When nothing under Software\\vot could be read, the save creates the key holding Indent
    // alone, so Tabsize is missing rather than the key.
    EXPECT_EQ(Get(again, "Software\\vot", "Tabsize"),
              std::string(c.tabsize) == "<no key>" ? "<missing>" : c.tabsize);
  }
  // A second damage gets a copy of its own.
  WriteText(file, "damaged again\n");
  FileRegistry r(file);
  // The problem message names the new copy.
  EXPECT_NE(r.TakeProblem().find(file + ".bad.2"), std::string::npos);
  EXPECT_EQ(ReadText(file + ".bad.2"), "damaged again\n");
}

// The console front end shows what could be read of a damaged file and fails, so that scripts
// notice; once a save has mended the file it succeeds again.
TEST_F(RegistryTest, MirelcRegistryFailsOnADamagedFile) {
  WriteText(file, "mirel-registry 1\n[Software\\vot]\nbroken\nTabsize = 8\nend\n");
  // MIREL_REGISTRY points mirelc at this test's file, as RegistryPath below shows.
  setenv("MIREL_REGISTRY", file.c_str(), 1);
  MirelcRun dump = RunMirelc("registry dump 'Software\\vot'");
  EXPECT_EQ(dump.status, 1);
  EXPECT_NE(dump.out.find("Tabsize = 8"), std::string::npos) << dump.out;
  EXPECT_NE(dump.out.find("is damaged (line 3"), std::string::npos) << dump.out;
  // The set reports the damage and fails, yet its save mends the file, as the next dump shows.
  EXPECT_EQ(RunMirelc("registry set 'Software\\vot' Indent 3").status, 1);
  dump = RunMirelc("registry dump 'Software\\vot'");
  unsetenv("MIREL_REGISTRY");
  EXPECT_EQ(dump.status, 0) << dump.out;
  EXPECT_EQ(dump.out, "Software\\vot\n  Tabsize = 8\n  Indent = 3\n");
  EXPECT_FALSE(fs::exists(file + ".bad.2"));
}

TEST_F(RegistryTest, ASettingsFileReachedThroughALinkKeepsTheLink) {
  fs::create_directory(dir + "/real");
  std::string target = dir + "/real/settings";
  // The save writes through the link, so the link stays and the target file gets the text.
  fs::create_symlink("real/settings", file);  // a relative link, dangling until the first save
  {
    FileRegistry r(file);
    Put(r, "Software", "x", "1");
  }
  EXPECT_TRUE(fs::is_symlink(file));
  FileRegistry again(file);
  EXPECT_EQ(Get(again, "Software", "x"), "1");
  Put(again, "Software", "x", "2");
  EXPECT_TRUE(fs::is_symlink(file));
  EXPECT_NE(ReadText(target).find("x = 2"), std::string::npos);
}

TEST_F(RegistryTest, HandEditedFilesAreRead) {
  WriteText(file,
            "# comment\r\n\r\nmirel-registry 1\r\n[Software\\vot]\r\nempty =\r\n"
            "x = 1\r\n[software\\VOT]\r\nx = 2\r\nend");
  FileRegistry r(file);
  EXPECT_EQ(r.TakeProblem(), "");
  EXPECT_EQ(Get(r, "Software\\vot", "x"), "2");
  EXPECT_EQ(Get(r, "Software\\vot", "empty"), "");
}

TEST_F(RegistryTest, AFileThatCannotBeReadIsNeverReplaced) {
  fs::create_directory(file);  // reading a directory fails
  FileRegistry r(file);
  EXPECT_NE(r.TakeProblem().find("cannot be read"), std::string::npos);
  RegKey k = r.CreateKey(kCurrentUser, "Software");
  r.WriteValue(k, "x", "1");
  // CloseKey fails to save and leaves the directory in place.
  EXPECT_FALSE(r.CloseKey(k));
  EXPECT_NE(r.LastError(), 0);
  EXPECT_TRUE(fs::is_directory(file));
}

TEST_F(RegistryTest, AFailedSaveReportsTheSystemsNumberAndKeepsTheChanges) {
  std::string blocker = dir + "/file";
  WriteText(blocker, "x");
  FileRegistry r(blocker + "/registry");  // its directory is a plain file
  RegKey k = r.CreateKey(kCurrentUser, "Software");
  r.WriteValue(k, "x", "1");
  EXPECT_FALSE(r.CloseKey(k));
  // LastError carries the system's ENOTDIR, and the unsaved value is still readable in memory.
  EXPECT_EQ(r.LastError(), ENOTDIR);
  EXPECT_EQ(Get(r, "Software", "x"), "1");
}

TEST_F(RegistryTest, SavesCreateTheDirectoryAndStayPrivate) {
  // Saving creates the missing config/mirel directories and gives the file owner read and write
  // only.
  std::string nested = dir + "/config/mirel/registry";
  {
    FileRegistry r(nested);
    Put(r, "Software", "x", "1");
  }
  EXPECT_EQ(fs::status(nested).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
  // Comparing from the format line skips anything written before it.
  EXPECT_EQ(ReadText(nested).substr(ReadText(nested).find("mirel-registry")),
            "mirel-registry 1\n[Software]\nx = 1\nend\n");
}

// Damaged files come from disks and editors: any bytes must give a tree or a clear fault, and
// every tree read must write back to text that reads as the same tree.
TEST(RegistryFormat, MutatedFilesNeverCrashAndReadTreesWriteBackTheSame) {
  // The sample holds a comment, an escaped name, escapes in a value, an empty value name and
  // nested keys.
  const std::string sample =
      "# c\nmirel-registry 1\n[Software]\n[Software\\vot\\Mirel]\nTabsize = 4\n"
      "a \\x3D b = x\\ny\\x20\n = empty name\n[Software\\vot\\Mirel\\p]\nName = p\nend\n";
  std::optional<RegistryParseError> error;
  ASSERT_NE(ParseRegistry(sample, error), nullptr);
  // The fixed seed makes every run apply the same mutations.
  std::mt19937 random(12345);
  // The alphabet is bytes that mean something to the format plus control and high bytes; sizeof
  // minus one leaves out the terminating zero.
  const char alphabet[] = "[]\\=# \nx0\r\t\x7f\xff";
  int read = 0;
  for (int round = 0; round < 3000; ++round) {
    std::string bytes = sample;
    // One to four edits each insert a byte, delete one or cut the text at a random position; at
    // may equal the size, so an insert can append.
    for (int edits = 1 + static_cast<int>(random() % 4); edits > 0; --edits) {
      size_t at = random() % (bytes.size() + 1);
      switch (random() % 3) {
        case 0: bytes.insert(at, 1, alphabet[random() % (sizeof alphabet - 1)]); break;
        case 1: if (at < bytes.size()) bytes.erase(at, 1); break;
        default: bytes.resize(at); break;
      }
    }
    error.reset();
    auto tree = ParseRegistry(bytes, error);
    if (!tree) {
      // A rejected file must name a line from 1 and a reason.
      EXPECT_TRUE(error && error->line > 0 && !error->why.empty());
      continue;
    }
    ++read;
    std::string text = SerializeRegistry(*tree);
    auto again = ParseRegistry(text, error);
    ASSERT_NE(again, nullptr) << text;
    // Any tree read must serialise to text that parses and serialises to the same text again.
    EXPECT_EQ(SerializeRegistry(*again), text);
  }
  // At least one mutated file must still parse, so the round trip is exercised.
  EXPECT_GT(read, 0);
}

TEST(RegistryPath, FollowsTheEnvironment) {
  struct Saved {
    const char* name;
    std::optional<std::string> value;
  } saved[] = {{"MIREL_REGISTRY", {}}, {"XDG_CONFIG_HOME", {}}, {"HOME", {}}};
  // The three variables are saved here and restored at the end, so later tests see the environment
  // unchanged.
  for (auto& s : saved)
    if (const char* v = std::getenv(s.name)) s.value = v;
  setenv("HOME", "/home/ann", 1);
  // An empty XDG_CONFIG_HOME counts as unset, giving HOME/.config/mirel/registry.
  setenv("XDG_CONFIG_HOME", "", 1);
  unsetenv("MIREL_REGISTRY");
  EXPECT_EQ(RegistryPath(), "/home/ann/.config/mirel/registry");
  setenv("XDG_CONFIG_HOME", "/cfg", 1);
  EXPECT_EQ(RegistryPath(), "/cfg/mirel/registry");
  setenv("MIREL_REGISTRY", "/tmp/own", 1);
  // MIREL_REGISTRY, when set, is used as the path itself, ahead of both others.
  EXPECT_EQ(RegistryPath(), "/tmp/own");
  for (auto& s : saved) {
    if (s.value) setenv(s.name, s.value->c_str(), 1);
    else unsetenv(s.name);
  }
}

}  // namespace
}  // namespace mirel
