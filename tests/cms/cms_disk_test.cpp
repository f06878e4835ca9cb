// CMS files on disk: names, the CMS directory, the semaphore file, binary working files, the
// replacement of an archive, and opening one.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "cms/cms_names.h"
#include "cms/cms_open.h"
#include "cms/cms_replace.h"
#include "cms/cms_texts.h"
#include "cms/semaphore.h"
#include "cms/text_mode.h"
#include "cms/uuencode.h"
#include "cms_test_support.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"
#include "shell/temp_files.h"

namespace fs = std::filesystem;

namespace mirel {
namespace {

// TempDir makes a unique directory under the system temp path with mkdtemp and removes it, with
// all its contents, when destroyed. Its / operator joins names onto it, and Names lists the
// entries sorted so tests can compare them. Operation pairs a scripted host with a CMS report that
// writes to it, and Aborts runs a callable and returns true when it throws CmsAbort. Each case
// builds fresh Operations, so the output of one case never mixes with the next. FailingDisk
// overrides DiskOps so that one kind of call fails, which lets ReplaceCmsFile's failure paths be
// checked.
class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "mirel-cms-XXXXXX").string();
    // mkdtemp replaces the X's in place, so the pattern must be writable.
    path_ = mkdtemp(pattern.data());
  }
  ~TempDir() { fs::remove_all(path_); }
  std::string operator/(const std::string& name) const { return (fs::path(path_) / name).string(); }
  const std::string& path() const { return path_; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(path_)) names.push_back(e.path().filename());
    // The entries are sorted because directory_iterator gives them in no set order.
    std::sort(names.begin(), names.end());
    return names;
  }

 private:
  std::string path_;
};

struct Operation {
  ScriptedHost host;
  CmsReport report{host};
  // Runs f; true when it ended the operation.
  template <class F>
  bool Aborts(F f) {
    try {
      f();
    } catch (const CmsAbort&) {
      return true;
    }
    return false;
  }
};

TEST(CmsNames, WhereTheCmsFileOfAWorkingFileLies) {
  TempDir dir;
  fs::create_directory(dir / "CMS");
  fs::create_directory(dir / "sub");
  // The CMS subdirectory of the working directory is the default.
  EXPECT_EQ(DefaultCmsDirectory(dir.path()), dir / "CMS");
  Operation ok;
  EXPECT_EQ(CmsFilePath(ok.report, dir / "CMS", dir / "main.c"), dir / "CMS/main.c");
  struct Case {
    std::string working;
    std::string cmsDir;
    std::string message;
    bool aborts;
  } cases[] = {
      {dir / "a$b.c", dir / "CMS", FormatText(58, '$'), true},
      {dir / "a\\b.c", dir / "CMS", Text(62), true},
      {dir / "sub", dir / "CMS", FormatText(63, (dir / "sub").c_str()), false},
      {dir / "main.c", dir.path() + "/.", Text(233), true},
  };
  // Names with '$' or a backslash abort, a directory is reported without aborting, and a CMS
  // directory written as "." is refused; in no case is a path returned.
  for (const auto& c : cases) {
    Operation r;
    std::optional<std::string> path;
    EXPECT_EQ(r.Aborts([&] { path = CmsFilePath(r.report, c.cmsDir, c.working); }), c.aborts);
    EXPECT_FALSE(path.has_value());
    // Each case gives exactly one message.
    EXPECT_EQ(r.report.output, std::vector<std::string>{c.message}) << c.working;
  }
}

TEST(CmsNames, MissingCmsDirectoryIsCreatedOnlyAfterYes) {
  TempDir dir;
  Operation no;
  // With no answer scripted, the question shown is Text(9) and nothing is created.
  EXPECT_FALSE(EnsureCmsDirectory(no.report, dir / "CMS"));
  EXPECT_EQ(no.host.Messages(), std::vector<std::string>{Text(9)});
  EXPECT_FALSE(fs::exists(dir / "CMS"));
  Operation yes;
  yes.host.answers.push_back(Answer::Yes);
  EXPECT_TRUE(EnsureCmsDirectory(yes.report, dir / "CMS"));
  EXPECT_TRUE(fs::is_directory(dir / "CMS"));
  Operation fails;
  fails.host.answers.push_back(Answer::Yes);
  // A plain file where a directory is needed makes the creation fail, and that ends the operation.
  WriteFileBytes(dir / "file", "x");
  EXPECT_TRUE(fails.Aborts([&] { EnsureCmsDirectory(fails.report, dir / "file/CMS"); }));
}

TEST(CmsNames, SemaphoreNamesAndTheShortFallback) {
  // The name is wrapped in underscores within the same directory.
  EXPECT_EQ(SemaphoreFilePath("/p/CMS/main.c"), "/p/CMS/_main.c_");
  EXPECT_EQ(SemaphoreFilePath("main.c"), "_main.c_");
  // 253 characters still fit once wrapped, 255 in all.
  EXPECT_EQ(SemaphoreFilePath(std::string(251, 'a') + ".c"), "_" + std::string(251, 'a') + ".c_");
  // Longer names fall back to an eight-character stem and a three-character extension, padded with
  // underscores, and the directory part is kept.
  EXPECT_EQ(SemaphoreFilePath(std::string(260, 'a') + ".cxx"), "_aaaaaaa.cx_");
  EXPECT_EQ(SemaphoreFilePath(std::string(300, 'b') + ".c"), "bbbbbbbb.c__");
  EXPECT_EQ(SemaphoreFilePath("/d/" + std::string(5, 'n') + "." + std::string(260, 'e')),
            "/d/nnnnn___.eee");
}

TEST(CmsNames, Identifiers) {
  Operation r;
  // Underscores and hyphens are allowed after the first letter. A leading digit gives 170, and a
  // bad character gives 169 with that character.
  EXPECT_TRUE(CheckIdentifier(r.report, "rel_1-final"));
  EXPECT_FALSE(CheckIdentifier(r.report, "1rel"));
  EXPECT_FALSE(CheckIdentifier(r.report, "rel 1"));
  EXPECT_FALSE(CheckIdentifier(r.report, "rel$"));
  EXPECT_EQ(r.report.output,
            (std::vector<std::string>{FormatText(170, "1rel"), FormatText(169, ' ', "rel 1"),
                                      FormatText(169, '$', "rel$")}));
}

TEST(Semaphore, SecondClaimIsRefusedAndTheFileGoesAtTheEnd) {
  TempDir dir;
  const std::string cms = dir / "main.c";
  const std::string semaphore = dir / "_main.c_";
  Operation first;
  {
    // Claiming with create set writes a line that starts with "user|archive path|" and ends in
    // CRLF.
    SemaphoreClaim claim(first.report, cms, "joe", true);
    auto line = ReadFileBytes(semaphore);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rfind("joe|" + cms + "|", 0), 0u);
    EXPECT_EQ(line->substr(line->size() - 2), "\r\n");
    // A second claim, whether it creates or not, is refused with 55 and leaves the first claim's
    // line as it was.
    for (bool create : {true, false}) {
      Operation second;
      EXPECT_TRUE(second.Aborts([&] { SemaphoreClaim again(second.report, cms, "ann", create); }));
      EXPECT_EQ(second.report.output, std::vector<std::string>{FormatText(55, cms.c_str())});
      EXPECT_EQ(ReadFileBytes(semaphore), line);
    }
  }
  // Leaving the claim's scope removes the file.
  EXPECT_FALSE(fs::exists(semaphore));
  {
    // A claim without create makes no file.
    SemaphoreClaim look(first.report, cms, "joe", false);
    EXPECT_FALSE(fs::exists(semaphore));
  }
  Operation nowhere;
  const std::string lost = dir / "missing/main.c";
  // A missing directory aborts with 56, naming the semaphore path.
  EXPECT_TRUE(nowhere.Aborts([&] { SemaphoreClaim c(nowhere.report, lost, "joe", true); }));
  EXPECT_EQ(nowhere.report.output,
            std::vector<std::string>{FormatText(56, (dir / "missing/_main.c_").c_str())});
  Operation gone;
  {
    SemaphoreClaim claim(gone.report, cms, "joe", true);
    // A file that vanishes before release is reported with 57 without aborting.
    fs::remove(semaphore);
  }
  EXPECT_EQ(gone.report.output, std::vector<std::string>{FormatText(57, cms.c_str())});
}

TEST(Uuencode, BinaryNamesAndTheEncodedFile) {
  // The extension decides, whatever its letter case, and a name with no extension isn't binary.
  EXPECT_TRUE(IsBinaryWorkingFile("logo.BMP"));
  EXPECT_TRUE(IsBinaryWorkingFile("dir/x.o"));
  EXPECT_TRUE(IsBinaryWorkingFile("prog.Exe"));
  EXPECT_FALSE(IsBinaryWorkingFile("main.c"));
  EXPECT_FALSE(IsBinaryWorkingFile("OBJ"));
  // The extension is replaced by UUE.
  EXPECT_EQ(UueFileName("dir/logo.bmp"), "dir/logo.UUE");
  // Encoded text is CRLF lines: begin with mode 0666 and the name, data lines led by a length
  // character, a backtick line for zero, then end.
  EXPECT_EQ(UuEncode("Cat", "cat.bin"), "\r\nbegin 0666 cat.bin\r\n#0V%T\r\n`\r\nend\r\n");
  EXPECT_EQ(UuEncode("", "e"), "\r\nbegin 0666 e\r\n`\r\nend\r\n");
  // A short last group takes the rest of its group from the line before.
  const std::string stale = UuEncode(std::string(45, 'A') + "B", "x");
  // Offset 17 is just past "\r\nbegin 0666 x\r\n" and the length character, so this is the first
  // group of "BAA".
  const std::string group = UuEncode("BAA", "x").substr(17, 4);
  // 46 bytes fill one 45-byte line, and the last line's single byte B is padded with the AA left
  // over from that line, matching the group of "BAA".
  EXPECT_NE(stale.find("\r\n!" + group + "\r\n`\r\nend\r\n"), std::string::npos);
}

TEST(Uuencode, DecodesWhatItEncodesAndRefusesTruncatedText) {
  std::mt19937 random(7);
  // Lengths around the 45-byte line size cover empty, short and carried-over last lines.
  for (size_t n : {0u, 1u, 2u, 3u, 44u, 45u, 46u, 90u, 1000u}) {
    std::string bytes(n, '\0');
    for (auto& b : bytes) b = static_cast<char>(random());
    EXPECT_EQ(UuDecode(UuEncode(bytes, "f.obj")), bytes) << n;
  }
  const std::string text = UuEncode("some bytes\n\0\xff", "f.o");
  // Text cut before the zero-length line and end is refused.
  EXPECT_FALSE(UuDecode(text.substr(0, text.find("\r\n`\r\n"))));
  EXPECT_FALSE(UuDecode("no begin here\n"));
  // Text before begin, another mode and LF line ends are all accepted.
  EXPECT_EQ(UuDecode("junk\nbegin 644 f\n#0V%T\nend\n"), "Cat");

  TempDir dir;
  const std::string retrieved = dir / "built";
  WriteFileBytes(retrieved, "begin 0666 f\n#0V%T\n");
  Operation r;
  // A truncated retrieved file shows 156 and stays on disk as it was.
  EXPECT_FALSE(DecodeRetrievedFile(r.report, retrieved));
  EXPECT_TRUE(r.host.Showed(Text(156)));
  EXPECT_EQ(ReadFileBytes(retrieved), "begin 0666 f\n#0V%T\n");
  WriteFileBytes(retrieved, UuEncode("Cat", "f"));
  // A complete one is replaced by its decoded bytes.
  EXPECT_TRUE(DecodeRetrievedFile(r.report, retrieved));
  EXPECT_EQ(ReadFileBytes(retrieved), "Cat");
}

// Fails the n-th call of one kind.
class FailingDisk : public DiskOps {
 public:
  // None makes no call fail.
  enum class Step { Write, Sync, Close, Rename, None };
  explicit FailingDisk(Step step) : step_(step) {}
  ssize_t Write(int fd, const void* data, size_t size) override {
    // Short writes first, so the loop that finishes them is used too.
    if (step_ == Step::Write) return -1;
    // Seven bytes per call at most, so one archive takes many calls.
    return DiskOps::Write(fd, data, std::min<size_t>(size, 7));
  }
  int Sync(int fd) override { return step_ == Step::Sync ? -1 : DiskOps::Sync(fd); }
  int Close(int fd) override {
    // The descriptor is really closed even when failure is reported.
    int r = DiskOps::Close(fd);
    return step_ == Step::Close ? -1 : r;
  }
  int Rename(const char* from, const char* to) override {
    return step_ == Step::Rename ? -1 : DiskOps::Rename(from, to);
  }

 private:
  Step step_;
};

TEST(ReplaceCmsFile, TheArchiveIsAlwaysTheOldOrTheNewOne) {
  const std::string oldText = "old\narchive\n";
  const std::string newText = "new\narchive\n";
  using Step = FailingDisk::Step;
  // Each failing step runs with a fresh directory and the old archive, followed by one run where
  // nothing fails.
  for (Step step : {Step::Write, Step::Sync, Step::Close, Step::Rename, Step::None}) {
    TempDir dir;
    const std::string cms = dir / "main.c";
    WriteFileBytes(cms, oldText);
    FailingDisk disk(step);
    Operation r;
    const bool aborted = r.Aborts([&] { ReplaceCmsFile(r.report, cms, newText, disk); });
    EXPECT_EQ(aborted, step != Step::None);
    if (step == Step::None) {
      // The new archive is written with CRLF line ends, and no other file is left behind.
      EXPECT_EQ(ReadFileBytes(cms), "new\r\narchive\r\n");
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"main.c"});
      continue;
    }
    // On every failure the old archive is untouched.
    EXPECT_EQ(ReadFileBytes(cms), oldText) << static_cast<int>(step);
    if (step == Step::Rename) {
      auto names = dir.Names();
      ASSERT_EQ(names.size(), 2u);
      // The other entry holds the new archive, and message 20 names both it and the archive.
      const std::string kept = dir / names[0];
      EXPECT_EQ(ReadFileBytes(kept), "new\r\narchive\r\n");
      EXPECT_EQ(r.report.output,
                std::vector<std::string>{FormatText(20, cms.c_str(), kept.c_str())});
    } else {
      // A failure before the rename leaves no extra file and reports 141.
      EXPECT_EQ(dir.Names(), std::vector<std::string>{"main.c"}) << static_cast<int>(step);
      EXPECT_EQ(r.report.output, std::vector<std::string>{Text(141)});
    }
  }
}

TEST(OpenCmsFile, ReadsTheHeaderOrStartsAnEmptyOne) {
  TempDir dir;
  fs::create_directory(dir / "CMS");
  WriteFileBytes(dir / "CMS/main.c", test::Fixture("fresh.cms"));
  WriteFileBytes(dir / "main.c", "int a;\n");
  TempFiles temps;
  {
    Operation r;
    CmsFile f;
    // An existing archive is read and its head is found.
    ASSERT_TRUE(OpenCmsFile(r.report, temps, {dir / "CMS", dir / "main.c", true, false}, f));
    EXPECT_TRUE(f.exists);
    EXPECT_TRUE(f.workingExists);
    EXPECT_EQ(f.archive.header.head->number, "1.1");
  }
  {
    Operation r;
    CmsFile f;
    EXPECT_TRUE(r.Aborts([&] {
      // With these options, a working file with no archive aborts with 16, naming the missing
      // archive path.
      OpenCmsFile(r.report, temps, {dir / "CMS", dir / "other.c", true, false}, f);
    }));
    EXPECT_EQ(r.report.output,
              std::vector<std::string>{FormatText(16, (dir / "CMS/other.c").c_str())});
  }
  {
    Operation r;
    CmsFile f;
    WriteFileBytes(dir / "logo.BMP", std::string("\x42\x4d\0\1", 4));
    // A binary working file with no archive opens empty. Its encoded copy is written beside it and
    // registered for deletion.
    ASSERT_TRUE(OpenCmsFile(r.report, temps, {dir / "CMS", dir / "logo.BMP", false, true}, f));
    EXPECT_FALSE(f.exists);
    EXPECT_EQ(f.archive.header.head, nullptr);
    EXPECT_EQ(f.archivedFile, dir / "logo.UUE");
    EXPECT_EQ(ReadFileBytes(dir / "logo.UUE"),
              UuEncode(std::string("\x42\x4d\0\1", 4), "logo.BMP"));
    EXPECT_EQ(temps.Names(), std::vector<std::string>{dir / "logo.UUE"});
  }
  // DeleteAll removes the encoded copy.
  temps.DeleteAll();
  EXPECT_FALSE(fs::exists(dir / "logo.UUE"));
}

TEST(CmsLexer, ByteClasses) {
  struct Case {
    int byte;
    ByteClass k;
  } cases[] = {
      {'0', ByteClass::Digit},       {'9', ByteClass::Digit},
      {'_', ByteClass::IdChar},      {'\\', ByteClass::IdChar},
      {'"', ByteClass::IdChar},      {'~', ByteClass::IdChar},
      {'\n', ByteClass::LineEnd},    {'Q', ByteClass::Letter},
      {'z', ByteClass::Letter},      {'.', ByteClass::Period},
      {'@', ByteClass::StringStart}, {'\t', ByteClass::Space},
      {'\f', ByteClass::Space},      {' ', ByteClass::Space},
      {':', ByteClass::Colon},       {';', ByteClass::Semicolon},
      {'\r', ByteClass::Unknown},    {0, ByteClass::Unknown},
      {'$', ByteClass::Unknown},     {',', ByteClass::Unknown},
      {127, ByteClass::Unknown},     {128, ByteClass::Unknown},
      {255, ByteClass::Unknown},     {CmsLexer::kEndOfFile, ByteClass::EndOfFile},
  };
  // Carriage return, NUL, '$', ',' and every byte from 127 up are Unknown, and kEndOfFile has a
  // class of its own.
  for (const auto& c : cases) EXPECT_EQ(ClassOf(c.byte), c.k) << c.byte;
}

}  // namespace
}  // namespace mirel
