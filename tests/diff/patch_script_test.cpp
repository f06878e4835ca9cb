/*
 * Checks patch scripts end to end. Compare with generatePatch writes a script from a to b, then an
 * "@" line and the checksums of source and result. ApplyPatchScript rebuilds b from a, returning 1
 * on success and 0 otherwise, and shows any message through ScriptedHost. Checksum is pinned to
 * known values, and each broken script is matched to the one message it shows.
 */
#include "diff/patch_script.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "diff/compare_files.h"
#include "diff/file_checksum.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"
#include "temp_dir.h"

namespace mirel {
namespace {

TEST(FileChecksum, KnownValues) {
  EXPECT_EQ(Checksum(""), 151584769u);
  EXPECT_EQ(Checksum("A"), 35000321u);
  EXPECT_EQ(Checksum("hello, world\nhello, world\nhello, world\n"), 97251329u);
  std::string all;
  for (int c = 0; c < 256; ++c) all += static_cast<char>(c);
  EXPECT_EQ(Checksum(all), 62607361u);
  // A file that cannot be read gives a checksum of 0.
  EXPECT_EQ(FileChecksum("/nonexistent/file"), 0u);
}

class PatchTest : public ::testing::Test {
 protected:
  // Writes a patch from a to b, applies it to a and returns the result.
  std::string RoundTrip(const std::string& a, const std::string& b, DiffOptions options = {}) {
    DiffRequest request;
    request.file1 = dir.Write("a", a);
    request.file2 = dir.Write("b", b);
    request.output = dir.File("patch");
    options.generatePatch = true;
    request.options = options;
    EXPECT_EQ(Compare(request, host), a == b ? kIdentical : kDifferent);
    EXPECT_EQ(ApplyPatchScript(host, request.output, request.file1, dir.File("result")), 1);
    return dir.Read("result");
  }
  TempDir dir;
  ScriptedHost host;
};

TEST_F(PatchTest, RoundTripsWithAndWithoutFinalLineEnds) {
  const std::pair<std::string, std::string> pairs[] = {
      {"a\nb\nc\n", "a\nx\nc\nd\n"},
      {"a\nb\nc", "a\nb\nc\n"},
      {"a\nb\nc\n", "a\nb\nc"},
      {"", "new"},
      {"x", ""},
      {"one\r\ntwo\r\n", "one\r\n2\r\nthree"},
      {"same\n", "same\n"},
      {"@\n@@\n", "@\nx\n@\n"},
  };
  // The last pair holds lines starting with "@", which must stay text and not be taken for the
  // checksum line.
  for (const auto& [a, b] : pairs) EXPECT_EQ(RoundTrip(a, b), b) << a << " -> " << b;
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(PatchTest, ScriptTrailerAndMarkedLastLine) {
  RoundTrip("a\n", "a\nb");
  // noeol marks that the added last line has no line end. The sums are 10 wide, source first.
  EXPECT_EQ(dir.Read("patch"),
            "a1 1 noeol\nb\n@\n" + Format("%10u %10u\n", Checksum("a\n"), Checksum("a\nb")));
}

TEST_F(PatchTest, IgnoreSpacesDoesNotApplyToPatches) {
  // The ignore options are dropped for patches, so the result is b exactly.
  EXPECT_EQ(RoundTrip("a  b\n", "a b\n", {.ignoreSpaces = true, .ignoreCase = true}), "a b\n");
}

TEST_F(PatchTest, SourceChecksumDiffersAsks415) {
  RoundTrip("a\nb\n", "a\nc\n");
  dir.Write("other", "a\nb\nz\n");
  host.answers = {Answer::No};
  // other is not the patch's source, so message 415 asks first; No stops with 0 and no output.
  EXPECT_EQ(ApplyPatchScript(host, dir.File("patch"), dir.File("other"), dir.File("out")), 0);
  EXPECT_TRUE(host.Showed(Text(415)));
  EXPECT_EQ(dir.Read("out"), "<none>");
  // Going on applies the script anyway; the result then fails its own check and is not
  // written, not even over the source.
  host.answers = {Answer::Yes, Answer::Yes};
  // With both questions answered Yes the script runs, but the result fails its check, message 414
  // is shown and nothing is written.
  EXPECT_EQ(ApplyPatchScript(host, dir.File("patch"), dir.File("other"), dir.File("out")), 0);
  EXPECT_EQ(dir.Read("out"), "<none>");
  EXPECT_TRUE(host.Showed(Text(414)));
  EXPECT_EQ(ApplyPatchScript(host, dir.File("patch"), dir.File("other"), dir.File("other")), 0);
  EXPECT_EQ(dir.Read("other"), "a\nb\nz\n");
  // A sound patch over its own source replaces it whole, keeping its permissions.
  chmod(dir.File("a").c_str(), 0640);
  // When source and result are the same path, the file is replaced whole and keeps its 0640 mode.
  EXPECT_EQ(ApplyPatchScript(host, dir.File("patch"), dir.File("a"), dir.File("a")), 1);
  EXPECT_EQ(dir.Read("a"), "a\nc\n");
  struct stat st {};
  stat(dir.File("a").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(PatchTest, ZeroChecksumsAreNotTested) {
  // Both sums are 0, so neither file is checked and no question is asked.
  dir.Write("patch", "d1 1\na1 1\nX\n@\n         0          0\n");
  dir.Write("src", "1\n2\n");
  EXPECT_EQ(ApplyPatchScript(host, dir.File("patch"), dir.File("src"), dir.File("out")), 1);
  EXPECT_EQ(dir.Read("out"), "X\n2\n");
  EXPECT_TRUE(host.Messages().empty());
}

TEST_F(PatchTest, BrokenScriptsShowTheirMessage) {
  dir.Write("src", "1\n2\n");
  const std::pair<const char*, std::string> cases[] = {
      {"x1 1\n", FormatText(72, 'x')}, {"d x\n", Text(108)},     {"d1\n", Text(126)},
      {"d2 5\n", Text(128)},           {"a9 1\nz\n", Text(128)}, {"d2 1\nd1 1\n", Text(126)},
  };
  for (const auto& [script, message] : cases) {
    host.Clear();
    dir.Write("patch", script);
    EXPECT_EQ(ApplyPatchScript(host, dir.File("patch"), dir.File("src"), dir.File("out")), 0)
        << script;
    EXPECT_EQ(host.Messages(), std::vector<std::string>{message}) << script;
  }
}

TEST(PatchSums, ReadFromTheLineAfterTheAtLine) {
  EXPECT_EQ(ReadPatchSums("a0 1\nx\n@\n       123         45\n").source, 123);
  EXPECT_EQ(ReadPatchSums("a0 1\nx\n@\n       123         45\n").result, 45);
  // Without an "@" line, "12 34" is inserted text, so both sums read as 0.
  EXPECT_EQ(ReadPatchSums("a0 1\n12 34\n").source, 0);  // no "@" line: an inserted text line
  EXPECT_EQ(ReadPatchSums("").result, 0);
}

}  // namespace
}  // namespace mirel
