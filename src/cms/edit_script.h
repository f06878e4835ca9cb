#pragma once
// Edit scripts: "d<first> <count>" deletes lines, "a<line> <count>" followed by count lines
// inserts them after that line (0: before the first). Line numbers refer to the text before
// any command took effect; commands come in ascending line order.
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class CmsLexer;
class CmsReport;

// Where a script is read from. In a CMS string, "@@" is one "@", a single "@" ends the script
// and end of file is an error; in a patch script the script ends at a line "@" or at the end of
// the file, and "@" in inserted lines is plain text.
class ScriptInput {
 public:
  static constexpr int kEndOfFile = -1;
  virtual ~ScriptInput() = default;
  virtual int Get() = 0;  // the next byte as it lies in the script, or kEndOfFile
  virtual bool InCmsString() const = 0;
  // The script's string ended; c is the byte read after its closing "@".
  virtual void StringEnded(int c) { (void)c; }
};

// A script straight from the CMS file being read (echo mode copies it as it goes).
class LexerScriptInput : public ScriptInput {
 public:
  explicit LexerScriptInput(CmsLexer& lexer) : lexer_(lexer) {}
  int Get() override;
  bool InCmsString() const override { return true; }
  void StringEnded(int c) override;

 private:
  CmsLexer& lexer_;
};

// A script held in memory. As a CMS string: content is the string's content ("@" single) and
// its end is the closing "@". As a patch script: the bytes as they are.
class TextScriptInput : public ScriptInput {
 public:
  TextScriptInput(std::string_view content, bool cmsString);
  int Get() override;
  bool InCmsString() const override { return cms_; }

 private:
  std::string bytes_;
  size_t pos_ = 0;
  bool cms_;
};

// Applies the script to input, writing the result to output. Messages: 108 ends the operation;
// 126, 128, 156 and 72 are shown in a box and the application fails (false).
// Following the difference engine, an inserted last line that ends at the script's end without
// a line end is written without one, so texts without a final line end rebuild exactly.
// A script in a CMS string is also checked against what every script the writer makes holds
// (no empty ranges, changes apart from each other, inserted lines inside the string, a line
// without a line end only at the text's end): where that fails the archive was changed, and
// the application fails with a box that says the script is damaged.
bool ApplyEditScript(ScriptInput& script, std::string_view input, std::string& output,
                     CmsReport& report);

// A text as scripts work on it: its lines, each with its line end (the last may have none),
// viewing bytes held elsewhere. Applying a chain of scripts then copies views, not texts.
using ScriptLines = std::vector<std::string_view>;
ScriptLines LinesOf(std::string_view text);
std::string JoinLines(const ScriptLines& lines);

// The same on lines: output views input's bytes and the inserted lines, which go to arena.
bool ApplyEditScript(ScriptInput& script, const ScriptLines& input, ScriptLines& output,
                     std::deque<std::string>& arena, CmsReport& report);

struct ScriptOutcome {
  unsigned message = 0;          // a failure with a catalogue text: 108, 126, 128, 156, 72
  int letter = 0;                // 72: the unknown command letter
  const char* damage = nullptr;  // a failed check of a CMS script: what was found
  long long lines = 0;           // lines of the result
  bool ok() const { return message == 0 && !damage; }
};
// The same application and checks on a text known only by its count of lines; shows nothing.
ScriptOutcome CheckEditScript(ScriptInput& script, long long inputLines);
// The lines of a text; a last line without a line end counts.
long long LineCount(std::string_view text);

// The seam to the line difference engine: fills script with the edit script that turns the
// text from into the text to (its last inserted line without a line end when to has none at its
// end) and returns the comparison's result: 0 identical (empty script), 1 different, anything
// else a failure. DifferenceEngineMaker (diff_maker.h) is the engine's.
using EditScriptMaker =
    std::function<int(std::string_view from, std::string_view to, std::string& script)>;

}  // namespace mirel
