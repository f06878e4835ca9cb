// Put, get, locks, names and the operation log on real files in a scratch directory.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

#include "cms/cms_get.h"
#include "cms/cms_lock_command.h"
#include "cms/cms_names.h"
#include "cms/cms_oplog.h"
#include "cms/cms_put.h"
#include "cms/cms_session.h"
#include "cms/cms_texts.h"
#include "cms/cms_writer.h"
#include "cms/text_mode.h"
#include "diff/text_lines.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace fs = std::filesystem;

namespace mirel {
namespace {

// Gives each test an empty scratch directory named by process id and test name. It holds a CMS
// directory that the sessions joe and ann share, along with one scripted host, so their puts, gets
// and locks meet on the same archives.
class CmsOps : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("cmsops_" + std::to_string(getpid()) + "_" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "CMS");
    joe.cmsDirectory = ann.cmsDirectory = (dir / "CMS").string();
    joe.user = "joe";
    ann.user = "ann";
    // One clock for both users, a second apart, so every new revision is later than its base.
    auto clock = [this] { return "2024.1.1.0.0." + std::to_string(++seconds); };
    // Both sessions get a copy of the lambda, but each copy captures this, so they advance the one
    // seconds counter.
    joe.now = ann.now = clock;
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Work(const std::string& name = "main.c") { return (dir / name).string(); }
  void Write(const std::string& text, const std::string& name = "main.c") {
    ASSERT_TRUE(WriteFileBytes(Work(name), text));
  }
  std::string Read(const std::string& name = "main.c") {
    // A missing file reads as <missing>, so a failed comparison prints a readable value.
    return ReadFileBytes(Work(name)).value_or("<missing>");
  }
  // The archive of main.c lives under CMS with the same name; an absent archive reads as empty.
  std::string Archive() { return ReadFileBytes((dir / "CMS" / "main.c").string()).value_or(""); }
  // Writes the text, then puts it quietly. An empty revision lets CmsPut pick the next number,
  // while 1.2.1 or 2 sends it to a branch or to trunk 2.1, as the steps below show.
  bool Put(CmsSession& s, const std::string& text, const std::string& revision = "") {
    Write(text);
    PutRequest r;
    r.file = Work();
    r.revision = revision;
    r.quiet = true;
    return CmsPut(s, r);
  }
  std::optional<std::string> Get(CmsSession& s, const std::string& revision) {
    GetRequest r;
    r.file = Work();
    r.revision = revision;
    r.quiet = true;
    // Gets land in out.c rather than main.c, and skipOverwriteCheck lets each get replace the last
    // one's output.
    r.output = Work("out.c");
    r.skipOverwriteCheck = true;
    if (!CmsGet(s, r)) return std::nullopt;
    return Read("out.c");
  }
  static bool Said(const CmsSession& s, const std::string& line) {
    for (const auto& l : s.output)
      if (l == line) return true;
    return false;
  }

  fs::path dir;
  int seconds = 0;
  ScriptedHost host;
  CmsSession joe{host}, ann{host};
};

// After every put, each revision stored so far is got again, so a later put that disturbed an
// older revision or branch fails here.
TEST_F(CmsOps, EveryRevisionOfTrunkAndBranchesComesBackByteForByte) {
  struct Step {
    const char* revision;
    std::string text;
    const char* number;
  };
  std::string big;
  for (int i = 0; i < 200; ++i) big += "line " + std::to_string(i) + "\n";
  std::string changed = big;
  changed.replace(changed.find("line 50"), 7, "LINE fifty\n@@ extra");
  // The steps cover a text without a final line end, two branches, an empty revision, and CR LF
  // with control and high bytes.
  const std::vector<Step> steps = {
      {"", "int a;\n", "1.1"},
      {"", "int a;\nint b;\n", "1.2"},
      {"", "int a;\nint b;\nno final line end", "1.3"},
      {"1.2.1", "int a;\nside\n", "1.2.1.1"},
      {"", big, "1.4"},
      {"1.2.1", "int a;\nside\n@\n", "1.2.1.2"},
      {"", changed, "1.5"},
      {"1.4.1", "", "1.4.1.1"},
      {"2", "two\r\nbytes\x01\x80\n", "2.1"},
  };
  std::map<std::string, std::string> texts;
  for (const auto& s : steps) {
    ASSERT_TRUE(Put(joe, s.text, s.revision)) << s.number;
    texts[s.number] = s.text;
    for (const auto& [number, text] : texts) EXPECT_EQ(Get(joe, number), text) << number;
  }
  // An empty revision gives the head, here 2.1 from the last step.
  EXPECT_EQ(Get(joe, ""), steps.back().text);
  EXPECT_EQ(joe.errors, 0);
}

// An archive of revisions 1.1 to 1.<count>: revision 1.k holds the lines "1" to "k".
std::string LongHistory(int count) {
  // Nodes are made from the highest number down, so the first becomes head and each later one the
  // next older. The head text is whole and each older text is a script deleting one line: for
  // count 3, 1.3 is 1 2 3, d3 1 gives 1.2 as 1 2, and d2 1 gives 1.1 as 1.
  CmsArchive archive;
  CmsHeader& h = archive.header;
  RevisionNode* above = nullptr;
  for (int k = count; k >= 1; --k) {
    RevisionNode* node = archive.table.Add("1." + std::to_string(k));
    node->date = "2020.1.1.0.0." + std::to_string(k);
    node->author = "joe";
    node->state = "Exp";
    (above ? above->next : h.head) = node;
    above = node;
  }
  CmsWriter out;
  WriteHeader(out, h);
  WriteRevisionRecords(out, h);
  WriteNewDescription(out, "");
  std::string head;
  for (int k = 1; k <= count; ++k) head += std::to_string(k) + "\n";
  WriteTextSection(out, h.head->number, "", head);
  for (int k = count - 1; k >= 1; --k)
    WriteTextSection(out, "1." + std::to_string(k), "", "d" + std::to_string(k + 1) + " 1\n");
  return ToDiskText(out.text());
}

std::string Lines(int count) {
  std::string text;
  for (int k = 1; k <= count; ++k) text += std::to_string(k) + "\n";
  return text;
}

TEST_F(CmsOps, ThousandsOfRevisionsReadAndWrite) {
  // 1999 revisions are written straight to the archive, and a put of 2000 lines then makes 1.2000
  // through the normal path.
  ASSERT_TRUE(WriteFileBytes((dir / "CMS" / "main.c").string(), LongHistory(1999)));
  ASSERT_TRUE(Put(joe, Lines(2000)));
  EXPECT_NE(Archive().find("Head     1.2000;"), std::string::npos);
  for (int k : {1, 239, 2000}) EXPECT_EQ(Get(joe, "1." + std::to_string(k)), Lines(k)) << k;
  ASSERT_TRUE(Put(joe, Lines(2001)));
  EXPECT_EQ(Get(joe, "1.1000"), Lines(1000));
  EXPECT_EQ(joe.errors, 0);
}

bool SaidPart(const CmsSession& s, const std::string& part) {
  for (const auto& l : s.output)
    if (l.find(part) != std::string::npos) return true;
  return false;
}

TEST_F(CmsOps, ADamagedArchiveIsRefusedByEveryWriteAndLeftAsItIs) {
  ASSERT_TRUE(Put(joe, "a\nx\nb\n"));
  ASSERT_TRUE(Put(joe, "a\nb\n"));
  ASSERT_TRUE(Put(joe, "a\nb\nc\n"));
  const std::string whole = ReadFileBytes((dir / "CMS" / "main.c").string()).value();
  const size_t script = whole.find("a1 1\r\nx");  // 1.1 against 1.2, the last section
  ASSERT_NE(script, std::string::npos);
  std::string flipped = whole;
  // Index script+3 is the count in a1 1. Making it 3 claims three added lines where the section
  // holds one, so 1.1 cannot be built.
  flipped[script + 3] = '3';
  const std::string damaged[] = {
      whole.substr(0, whole.size() - 6),                       // truncated inside a script
      whole.substr(0, whole.find("\r\n\r\n\r\n1.2\r\nLog")),  // sections lost
      whole + "1.9\r\nLog\r\n@@\r\nText\r\n@@\r\n",             // a section too many
      flipped,                                                  // a count changed
  };
  // For each damaged form, the put, the locking get and the lock command must all fail, leave the
  // archive's bytes untouched and say the file is damaged.
  for (const std::string& bytes : damaged) {
    ASSERT_TRUE(WriteFileBytes((dir / "CMS" / "main.c").string(), bytes));
    joe.output.clear();
    EXPECT_FALSE(Put(joe, "a\nb\nc\nd\n"));
    GetRequest lock;
    lock.file = Work();
    lock.lock = lock.quiet = lock.skipOverwriteCheck = true;
    lock.output = Work("out.c");
    EXPECT_FALSE(CmsGet(joe, lock));
    EXPECT_FALSE(RunHeaderCommand(joe, {HeaderCommand::Kind::Lock, Work(), "1.3", ""}));
    EXPECT_EQ(ReadFileBytes((dir / "CMS" / "main.c").string()), bytes);
    EXPECT_TRUE(SaidPart(joe, "is damaged")) << bytes;
    // A get without a lock changes nothing and still gives what can be built soundly.
    EXPECT_EQ(Get(joe, "1.3"), "a\nb\nc\n");
  }
  // The changed count: the old revision is reported damaged, never given wrong.
  EXPECT_EQ(Get(joe, "1.1"), std::nullopt);
  // The loop ends with the flipped archive in place, so the get of 1.1 above met the changed count
  // and reported the script ending inside its lines.
  EXPECT_TRUE(SaidPart(joe, Format(cms_texts::kDamagedScript, cms_texts::kScriptEndsInsideLines)))
      << ::testing::PrintToString(joe.output);
}

TEST_F(CmsOps, ABinaryWorkingFileIsStoredEncodedAndGotBackDecoded) {
  // Every byte value from 0 to 255, zeros included, must survive encoding and decoding.
  std::string bytes(256, '\0');
  for (int i = 0; i < 256; ++i) bytes[i] = static_cast<char>(i);
  Write(bytes, "logo.bmp");
  PutRequest r;
  r.file = Work("logo.bmp");
  r.quiet = true;
  ASSERT_TRUE(CmsPut(joe, r));
  GetRequest g;
  g.file = Work("logo.bmp");
  g.quiet = true;
  g.output = Work("copy.bmp");
  ASSERT_TRUE(CmsGet(joe, g));
  EXPECT_EQ(Read("copy.bmp"), bytes);
  EXPECT_FALSE(fs::exists(dir / "logo.UUE"));
}

TEST_F(CmsOps, LocksKeepTwoUsersApart) {
  ASSERT_TRUE(Put(joe, "a\n"));
  ASSERT_TRUE(Put(joe, "a\nb\n"));
  // joe locks 1.2 by a get; ann can neither lock it nor put over it.
  GetRequest g;
  g.file = Work();
  g.lock = true;
  g.quiet = true;
  g.skipOverwriteCheck = true;
  ASSERT_TRUE(CmsGet(joe, g));
  EXPECT_TRUE(Said(joe, FormatText(40, "1.2", " (locked)")));
  EXPECT_FALSE(RunHeaderCommand(ann, {HeaderCommand::Kind::Lock, Work(), "1.2", ""}));
  EXPECT_TRUE(Said(ann, FormatText(29, "1.2", "joe")));
  // While joe's lock sits on 1.2, ann's put is refused as well.
  EXPECT_FALSE(Put(ann, "ann's\n"));
  EXPECT_FALSE(RunHeaderCommand(ann, {HeaderCommand::Kind::Unlock, Work(), "1.2", ""}));
  EXPECT_TRUE(Said(ann, FormatText(85, "1.2", "joe")));
  // One lock per user in a file.
  EXPECT_FALSE(RunHeaderCommand(joe, {HeaderCommand::Kind::Lock, Work(), "1.1", ""}));
  EXPECT_TRUE(Said(joe, FormatText(105, "1.2")));
  // joe's put releases the lock; a put without any lock is accepted.
  ASSERT_TRUE(Put(joe, "a\nb\nc\n"));
  ASSERT_TRUE(Put(ann, "a\nb\nc\nd\n"));
  EXPECT_EQ(Get(joe, "1.4"), "a\nb\nc\nd\n");
  // 1.4 carries no lock, so unlocking it fails with message 96; 1.9 does not exist, so it cannot
  // be locked.
  EXPECT_FALSE(RunHeaderCommand(joe, {HeaderCommand::Kind::Unlock, Work(), "1.4", ""}));
  EXPECT_TRUE(Said(joe, Text(96)));
  EXPECT_FALSE(RunHeaderCommand(joe, {HeaderCommand::Kind::Lock, Work(), "1.9", ""}));
  ASSERT_TRUE(RunHeaderCommand(joe, {HeaderCommand::Kind::Lock, Work(), "1.3", ""}));
  EXPECT_TRUE(Said(joe, FormatText(4061, "1.3")));
  EXPECT_TRUE(Said(joe, FormatText(219, "lock", 1)));
  ASSERT_TRUE(RunHeaderCommand(joe, {HeaderCommand::Kind::Unlock, Work(), "1.3", ""}));
  EXPECT_TRUE(Said(joe, FormatText(86, "1.3")));
}

TEST_F(CmsOps, ASecondChangingOperationIsRefusedWhileTheFirstRuns) {
  ASSERT_TRUE(Put(joe, "a\n"));
  const std::string before = Archive();
  const std::string cmsFile = (dir / "CMS" / "main.c").string();
  // A semaphore file already present stands for a running operation. ann's put stops with message
  // 55, the archive is unchanged, and the file is left in place.
  WriteFileBytes(SemaphoreFilePath(cmsFile), "joe|main.c|2024.1.1.0.0.0\r\n");
  EXPECT_FALSE(Put(ann, "b\n"));
  EXPECT_TRUE(Said(ann, FormatText(55, cmsFile.c_str())));
  EXPECT_EQ(Archive(), before);
  EXPECT_TRUE(fs::exists(SemaphoreFilePath(cmsFile)));  // not ours to remove
}

// A put whose text matches the head: when quiet it stops with 32; when asked with no answer queued
// the host answers No and 35 reports it not stored; with Yes queued it stores 1.2 holding the same
// text.
TEST_F(CmsOps, AnIdenticalPutAsksAndNeverStoresAnEmptyChangeUnlessTold) {
  ASSERT_TRUE(Put(joe, "a\n"));
  const std::string before = Archive();
  EXPECT_FALSE(Put(joe, "a\n"));  // quiet: reported, stopped
  EXPECT_TRUE(Said(joe, FormatText(32, Work().c_str(), "1.1")));
  EXPECT_EQ(Archive(), before);
  PutRequest r;
  r.file = Work();
  EXPECT_FALSE(CmsPut(joe, r));  // asked, answered No
  EXPECT_TRUE(Said(joe, FormatText(35, Work().c_str(), "not ")));
  EXPECT_EQ(Archive(), before);
  host.answers.push_back(Answer::Yes);
  EXPECT_TRUE(CmsPut(joe, r));
  EXPECT_EQ(Get(joe, "1.2"), "a\n");
  EXPECT_EQ(Get(joe, "1.1"), "a\n");
}

TEST_F(CmsOps, APutThatDropsTheSourceDeletesItOnlyAfterTheArchiveIsWritten) {
  // With putKeepSource cleared, a good put removes the working file, while a put the semaphore
  // refuses keeps it.
  joe.options.putKeepSource = false;
  ASSERT_TRUE(Put(joe, "a\n"));
  EXPECT_FALSE(fs::exists(Work()));
  // A refused put leaves the working file where it was.
  const std::string cmsFile = (dir / "CMS" / "main.c").string();
  WriteFileBytes(SemaphoreFilePath(cmsFile), "x");
  EXPECT_FALSE(Put(joe, "b\n"));
  EXPECT_EQ(Read(), "b\n");
}

TEST_F(CmsOps, AGetOverAnExistingFileAsksOrQuietlyStops) {
  ASSERT_TRUE(Put(joe, "stored\n"));
  Write("mine\n");
  host.Clear();
  // With no output set, the get writes over the working file itself, so the existing mine\n is at
  // stake.
  GetRequest r;
  r.file = Work();
  r.quiet = true;
  EXPECT_FALSE(CmsGet(joe, r));
  EXPECT_EQ(Read(), "mine\n");
  for (const Shown& s : host.shown)
    EXPECT_TRUE(s.kind == Shown::Status) << s.text;  // no box, no question
  r.quiet = false;
  EXPECT_FALSE(CmsGet(joe, r));  // answered No
  EXPECT_TRUE(Said(joe, Text(47)));
  EXPECT_EQ(Read(), "mine\n");
  joe.options.getOverwrite = true;
  EXPECT_TRUE(CmsGet(joe, r));
  EXPECT_EQ(Read(), "stored\n");
  EXPECT_TRUE(Said(joe, FormatText(144, 1)));
}

// A put and a failed get each leave one line. The put line comes first and ends with joe and
// main.c. The get of the missing none.c leaves an error line, and the log lock is gone afterwards.
TEST_F(CmsOps, TheOperationLogRecordsOperationsAndErrors) {
  ASSERT_TRUE(Put(joe, "a\n"));
  GetRequest missing;
  missing.file = Work("none.c");
  EXPECT_FALSE(CmsGet(joe, missing));
  const std::string log = ReadFileBytes(LogFilePath(joe.cmsDirectory)).value_or("");
  EXPECT_EQ(log.rfind("put ", 0), 0u) << log;
  EXPECT_NE(log.find("       1.1r   1b   0f   1t 2024.1.1.0.0.1c "), std::string::npos) << log;
  EXPECT_NE(log.find(" joe main.c\r\n"), std::string::npos) << log;
  EXPECT_NE(log.find("\r\nerror "), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(LogLockPath(joe.cmsDirectory)));
}

TEST_F(CmsOps, ALogLockInUseDropsTheLineAStaleOneIsBroken) {
  const std::string lock = LogLockPath(joe.cmsDirectory);
  // A fresh lock whose writer may be at work (an older writer leaves it empty).
  WriteFileBytes(lock, "");
  EXPECT_TRUE(Put(joe, "a\n"));
  EXPECT_TRUE(Said(joe, Text(148)));
  EXPECT_EQ(Get(joe, "1.1"), "a\n");
  EXPECT_FALSE(fs::exists(LogFilePath(joe.cmsDirectory)));

  // The child exits at once and is reaped, so its pid names no running process. A lock holding
  // that pid and this host name is therefore stale and is broken with kLockOwnerGone.
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  WriteFileBytes(lock, std::to_string(child) + " " + host + "\n");
  joe.output.clear();
  EXPECT_EQ(Get(joe, "1.1"), "a\n");
  EXPECT_TRUE(Said(joe, Format(cms_texts::kStaleLogLock, lock.c_str(),
                               Format(cms_texts::kLockOwnerGone, long{child}).c_str())));
  EXPECT_FALSE(Said(joe, Text(148)));

  WriteFileBytes(lock, "");
  // An empty lock five minutes old is stale too, so it is broken and removed. The log then holds
  // just the lines of the two gets made after the first one was dropped.
  const auto old = fs::file_time_type::clock::now() - std::chrono::minutes(5);
  fs::last_write_time(lock, old);
  EXPECT_EQ(Get(joe, "1.1"), "a\n");
  EXPECT_FALSE(fs::exists(lock));
  const std::string log = ReadFileBytes(LogFilePath(joe.cmsDirectory)).value_or("");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
}

TEST_F(CmsOps, EveryOperationIsOneLogLineWhateverItsTextsHold) {
  ASSERT_TRUE(Put(joe, "a\n"));
  // The revision holds a newline and text shaped like a log line. The get fails, yet the log gains
  // only one line, because the newline is written as the two characters \n.
  EXPECT_EQ(Get(joe, "1.1\nput        1.1r   1b   0f   1t x o mallory main.c\n   "), std::nullopt);
  const std::string log = ReadFileBytes(LogFilePath(joe.cmsDirectory)).value_or("");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 2) << log;
  EXPECT_NE(log.find("1.1\\nput "), std::string::npos) << log;
  // A user name with blanks stays one field of its line.
  ann.user = "ann smith";
  EXPECT_EQ(Get(ann, "1.1"), "a\n");
  const std::string more = ReadFileBytes(LogFilePath(joe.cmsDirectory)).value_or("");
  // The blank in ann smith is written as \x20, keeping the user a single field.
  EXPECT_NE(more.find(" ann\\x20smith main.c\r\n"), std::string::npos) << more;
}

// The CMS directory cannot be written by this user: gets still work and say why no log is kept.
TEST_F(CmsOps, AReadOnlyCmsDirectorySaysTheLogCannotBeWritten) {
  ASSERT_TRUE(Put(joe, "a\n"));
  fs::permissions(dir, fs::perms::all);
  fs::permissions(dir / "CMS", fs::perms::owner_read | fs::perms::owner_exec |
                                   fs::perms::group_read | fs::perms::group_exec |
                                   fs::perms::others_read | fs::perms::others_exec);
  // The check runs in a child, so changing user leaves the test process as it was; the exit code
  // carries the result.
  const pid_t child = fork();
  if (child == 0) {
    // root writes anywhere: the check runs as nobody.
    if (getuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
    joe.output.clear();
    const bool got = Get(joe, "1.1") == "a\n";
    const std::string said = Format(cms_texts::kLogNotWritable,
                                    LogFilePath(joe.cmsDirectory).c_str(), std::strerror(EACCES));
    // Exits 0 only if the get worked, the message names the log file with the permission error,
    // and 148 was not said.
    _exit(got && Said(joe, said) && !Said(joe, Text(148)) ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  // Write permission comes back before TearDown removes the directory.
  fs::permissions(dir / "CMS", fs::perms::all);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST_F(CmsOps, SymbolicNamesBindOnceAndRemoveOnlyWhatIsBound) {
  ASSERT_TRUE(Put(joe, "a\n"));
  ASSERT_TRUE(Put(joe, "a\nb\n"));
  ASSERT_TRUE(RunHeaderCommand(joe, {HeaderCommand::Kind::Name, Work(), "1.1", "first"}));
  EXPECT_EQ(Get(joe, "first"), "a\n");
  // A name bound to 1.1 cannot be bound to 1.2 by the command; 106 names the existing binding.
  EXPECT_FALSE(RunHeaderCommand(joe, {HeaderCommand::Kind::Name, Work(), "1.2", "first"}));
  EXPECT_TRUE(Said(joe, FormatText(106, "first", "1.1")));
  // A put may move a name.
  Write("a\nb\nc\n");
  PutRequest r;
  r.file = Work();
  r.quiet = true;
  // A put with a symbol moves first to the new revision 1.3.
  r.symbol = "first";
  ASSERT_TRUE(CmsPut(joe, r));
  EXPECT_EQ(Get(joe, "first"), "a\nb\nc\n");
  ASSERT_TRUE(RunHeaderCommand(joe, {HeaderCommand::Kind::Unname, Work(), "", "first"}));
  // The name is already gone, so a second removal fails with 95.
  EXPECT_FALSE(RunHeaderCommand(joe, {HeaderCommand::Kind::Unname, Work(), "", "first"}));
  EXPECT_TRUE(Said(joe, FormatText(95, "first")));
}

TEST_F(CmsOps, DeletingARevisionKeepsTheOthers) {
  ASSERT_TRUE(Put(joe, "a\n"));
  ASSERT_TRUE(Put(joe, "a\nb\n"));
  ASSERT_TRUE(Put(joe, "a\nb\nc\n"));
  ASSERT_TRUE(RunHeaderCommand(joe, {HeaderCommand::Kind::Delete, Work(), "1.2", ""}));
  EXPECT_EQ(Get(joe, "1.1"), "a\n");
  EXPECT_EQ(Get(joe, "1.3"), "a\nb\nc\n");
}

TEST_F(CmsOps, TheAccessListShutsOutOthers) {
  ASSERT_TRUE(Put(joe, "a\n"));
  std::string text = Archive();
  const size_t at = text.find("Access");
  ASSERT_NE(at, std::string::npos);
  // The access list becomes JOE alone: ann is refused with 107 while joe is let in, so the
  // comparison ignores case.
  text.replace(at, text.find(';', at) - at, "Access JOE");
  WriteFileBytes((dir / "CMS" / "main.c").string(), text);
  EXPECT_FALSE(Put(ann, "b\n"));
  EXPECT_TRUE(Said(ann, FormatText(107, "ann")));
  EXPECT_TRUE(Put(joe, "b\n"));
}

TEST_F(CmsOps, TheUserComesFromTheSystemOrTheLoginQuestion) {
  CmsSession s(host);
  s.systemUser = [] { return std::string(60, 'u'); };
  ASSERT_TRUE(KnowUser(s));
  // A 60-character system name is cut to 49 characters.
  EXPECT_EQ(s.user, std::string(49, 'u'));
  CmsSession nobody(host);
  nobody.systemUser = [] { return std::string(); };
  // An empty system name leads to the login question, answered zoe from host.texts; with no text
  // queued, KnowUser fails.
  host.texts.push_back("zoe");
  ASSERT_TRUE(KnowUser(nobody));
  EXPECT_EQ(nobody.user, "zoe");
  CmsSession none(host);
  none.systemUser = [] { return std::string(); };
  EXPECT_FALSE(KnowUser(none));
}

}  // namespace
}  // namespace mirel

namespace mirel {
namespace {

TEST_F(CmsOps, ANewCmsFileTakesTheGivenOrTheProjectsDescriptionAndLaterPutsKeepIt) {
  // moduleDescription supplies the description of a new archive and the second put keeps it; a put
  // with its own description replaces it, while 1.1 and 1.3 keep their texts.
  joe.moduleDescription = [](const std::string&) { return std::string("the project's words"); };
  ASSERT_TRUE(Put(joe, "a\n"));
  EXPECT_NE(Archive().find("Description\r\n@the project's words"), std::string::npos);
  ASSERT_TRUE(Put(joe, "a\nb\n"));
  EXPECT_NE(Archive().find("Description\r\n@the project's words"), std::string::npos);
  Write("b\n");
  PutRequest r;
  r.file = Work();
  r.quiet = true;
  r.description = "new words";
  ASSERT_TRUE(CmsPut(joe, r));
  EXPECT_NE(Archive().find("Description\r\n@new words\r\n@"), std::string::npos);
  EXPECT_EQ(Get(joe, "1.1"), "a\n");
  EXPECT_EQ(Get(joe, "1.3"), "b\n");
}

}  // namespace
}  // namespace mirel
