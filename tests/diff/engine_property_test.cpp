// Random texts: the script of any pair, applied to the first, gives the second byte for byte.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>

#include "diff/apply_edit_script.h"
#include "diff/edit_script.h"
#include "diff/line_diff.h"

namespace mirel {
namespace {

std::string RandomText(std::mt19937& rng, int maxLines, int alphabet) {
  std::uniform_int_distribution<int> lines(0, maxLines), word(0, alphabet - 1), coin(0, 3);
  std::string text;
  int n = lines(rng);
  for (int i = 0; i < n; ++i) text += "line " + std::to_string(word(rng)) + "\n";
  if (!text.empty() && coin(rng) == 0) text.pop_back();  // no final line end
  return text;
}

// A text made from another by scattered edits, so the pair shares long stretches.
std::string Edited(std::mt19937& rng, const std::string& text, int edits) {
  TextLines lines = SplitLines(text);
  std::vector<std::string> out(lines.lines.begin(), lines.lines.end());
  std::uniform_int_distribution<int> kind(0, 2);
  for (int e = 0; e < edits && !out.empty(); ++e) {
    size_t at = std::uniform_int_distribution<size_t>(0, out.size() - 1)(rng);
    switch (kind(rng)) {
      case 0:
        out.erase(out.begin() + static_cast<long>(at));
        break;
      case 1:
        out.insert(out.begin() + static_cast<long>(at), "new " + std::to_string(rng() % 1000));
        break;
      default:
        out[at] = "changed " + std::to_string(rng() % 50);
        break;
    }
  }
  std::string result;
  for (const auto& line : out) result += line + "\n";
  return result;
}

void ExpectRoundTrip(const std::string& a, const std::string& b) {
  std::string script = *EditScript(SplitLines(a), SplitLines(b));
  std::string out;
  ApplyOutcome outcome = ApplyEditScript(script, a, out);
  ASSERT_TRUE(outcome.ok()) << outcome.message << "\n" << script;
  ASSERT_EQ(out, b) << "from:\n" << a << "\nto:\n" << b << "\nscript:\n" << script;
}

int LcsLength(const TextLines& a, const TextLines& b) {
  std::vector<std::vector<int>> t(a.lines.size() + 1, std::vector<int>(b.lines.size() + 1, 0));
  for (int i = a.Count() - 1; i >= 0; --i)
    for (int j = b.Count() - 1; j >= 0; --j)
      t[i][j] = (a.lines[i] == b.lines[j] && a.Incomplete(i) == b.Incomplete(j))
                    ? t[i + 1][j + 1] + 1
                    : std::max(t[i + 1][j], t[i][j + 1]);
  return t[0][0];
}

int MostOccurrences(const TextLines& t) {
  std::map<std::string_view, int> count;
  int most = 0;
  for (auto line : t.lines) most = std::max(most, ++count[line]);
  return most;
}

TEST(EngineProperty, SmallRandomPairsRoundTripAndAreMinimal) {
  std::mt19937 rng(20261212);
  for (int round = 0; round < 3000; ++round) {
    std::string a = RandomText(rng, 14, 5), b = RandomText(rng, 14, 5);
    ExpectRoundTrip(a, b);
    TextLines ta = SplitLines(a), tb = SplitLines(b);
    // Without frequent lines nothing is discarded provisionally, so the script is shortest.
    if (MostOccurrences(ta) > 5 || MostOccurrences(tb) > 5) continue;
    std::vector<ChangeRecord> changes;
    CompareLines(ta, tb, {}, changes);
    int deleted = 0, inserted = 0;
    for (const auto& c : changes) deleted += c.deleted, inserted += c.inserted;
    int lcs = LcsLength(ta, tb);
    EXPECT_EQ(deleted, ta.Count() - lcs) << a << "\n--\n" << b;
    EXPECT_EQ(inserted, tb.Count() - lcs) << a << "\n--\n" << b;
  }
}

TEST(EngineProperty, LargeEditedTextsRoundTrip) {
  std::mt19937 rng(7);
  for (int round = 0; round < 40; ++round) {
    std::string a = RandomText(rng, 3000, round % 2 ? 40 : 3000);
    ExpectRoundTrip(a, Edited(rng, a, 1 + round * 20));
  }
}

// Long texts whose differing stretches are made of common lines (so nothing is discarded)
// cost far more than 200 steps and share long snakes: the heuristic cuts the search.
TEST(EngineProperty, HeuristicCutsStillRoundTrip) {
  std::mt19937 rng(99);
  for (int round = 0; round < 4; ++round) {
    std::string a, b;
    for (int block = 0; block < 150; ++block) {
      for (int i = 0; i < 3; ++i) a += "w" + std::to_string(rng() % 10) + "\n";
      for (int i = 0; i < 3; ++i) b += "w" + std::to_string(rng() % 10) + "\n";
      for (int i = 0; i < 40; ++i) {
        std::string shared = "shared " + std::to_string(block) + " " + std::to_string(i) + "\n";
        a += shared;
        b += shared;
      }
    }
    ExpectRoundTrip(a, b);
  }
}

// Two long texts of four distinct lines in random order have no snakes for the heuristic and
// would cost quadratic time: past the cost bound the best point reached splits the search.
TEST(EngineProperty, TheCostBoundEndsHopelessSearchesAndStillRoundTrips) {
  std::mt19937 rng(4);
  const char* kLines[] = {"{\n", "}\n", "\n", "break;\n"};
  std::string a, b;
  for (int i = 0; i < 12000; ++i) a += kLines[rng() % 4], b += kLines[rng() % 4];
  ExpectRoundTrip(a, b);
}

// Scripts come from files a person may have edited: any bytes must give a result or a message.
TEST(EngineProperty, GarbageScriptsNeverCrash) {
  std::mt19937 rng(5);
  const std::string alphabet = "ad0123456789  \n\n@xnoel\t-";
  for (int round = 0; round < 20000; ++round) {
    std::string script;
    int length = static_cast<int>(rng() % 40);
    for (int i = 0; i < length; ++i) script += alphabet[rng() % alphabet.size()];
    std::string input = RandomText(rng, 6, 3), out;
    ApplyOutcome outcome = ApplyEditScript(script, input, out);
    if (outcome.ok())
      EXPECT_LE(outcome.scriptEnd, script.size());
    else
      EXPECT_TRUE(outcome.message == 72 || outcome.message == 108 || outcome.message == 126 ||
                  outcome.message == 128)
          << outcome.message;
  }
}

}  // namespace
}  // namespace mirel
