#pragma once
// The in-memory text of one file: a ring of line records behind a head record that holds no
// text, the document's flags, and the registry of every position that views and other holders
// keep in it. The line store keeps those positions on their text through every change.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "editor/line_record.h"
#include "editor/position.h"
#include "shell/allocator.h"

namespace mirel {

struct LanguageRecord;  // filled in by the language definitions

// Document flags.
constexpr std::uint16_t kDocModified = 2;
constexpr std::uint16_t kDocDiffersFromFile = 4;  // lines cut at reading, or reading failed
constexpr std::uint16_t kDocInternalBuffer = 8;   // the scratch document "untitled"
constexpr std::uint16_t kDocColouringValid = 0x80;
constexpr std::uint16_t kDocCommentsValid = 0x100;
constexpr std::uint16_t kDocCmsLine = 0x200;
constexpr std::uint16_t kDocCSource = 0x400;
constexpr std::uint16_t kDocAutosaved = 0x1000;  // unchanged since its last autosave copy
constexpr std::uint16_t kDocFunctionsValid = 0x2000;
constexpr std::uint16_t kDocReadOnly = 0x4000;

// The name of the internal buffer (flag 8), which has no file.
constexpr const char* kInternalBufferName = "untitled";

class Document {
 public:
  Document(BlockAllocator& allocator, std::string name);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  std::string name;  // full path
  // The window title of a document that shows text from elsewhere; "" for the file's name.
  std::string title;
  std::uint16_t flags = 0;
  std::uint8_t viewCount = 0;
  std::int32_t lineCount = 0;
  const LanguageRecord* language = nullptr;
  std::int64_t fileTime = 0;
  // The caret and anchor kept while no view of the document is active.
  PositionSet saved;
  // Kept by the colouring; their ends move with the text like every other position.
  std::vector<CommentSpan> commentSpans;

  bool Has(std::uint16_t flag) const { return (flags & flag) != 0; }
  void DropFlags(std::uint16_t drop) { flags &= static_cast<std::uint16_t>(~drop); }
  BlockAllocator& Allocator() { return allocator_; }

  LineRecord* Head() { return &head_; }
  LineRecord* First() { return head_.next; }
  LineRecord* Last() { return head_.prev; }
  bool Empty() const { return head_.next == &head_; }
  // Index of a line from 0; the head (or a line that is not here) gives the line count.
  int LineNumber(const LineRecord* line) const;
  // The line with that index, or the head when there is none.
  LineRecord* LineAt(int index);
  std::vector<std::string> Lines() const;
  // The first comment span that ends on that line or after it (spans stand in text order and
  // never overlap), found in a few look-ups however many spans the text has.
  std::size_t FirstCommentSpanReaching(int lineNumber) const;

  // Registry. Registered holders must unregister before they go away.
  void Register(PositionSet* set);
  void Unregister(PositionSet* set);
  void Register(Position* position);
  void Unregister(Position* position);
  // The set edits happen at: the active registered set, else the document's own.
  PositionSet& Editing();
  // Puts a set at the first line, column 0, without selection, asking for a full redraw.
  void ResetPositions(PositionSet& set);
  // The same for the document's own set and every registered one.
  void ResetAllPositions();

  // Line store. Link and Unlink keep the line count.
  void Link(LineRecord* line, LineRecord* before);
  // Frees a line; positions on it move to the line after it, column 0.
  void FreeLine(LineRecord* line);
  // Replaces removeCount characters at column with text, in place when the capacity allows,
  // else in a larger record that takes the old one's place (and flags) under every position.
  // Columns are not fixed. Null when memory is short (the line is then unchanged).
  LineRecord* Splice(LineRecord* line, int column, int removeCount, std::string_view text);
  // Puts replacement in old's place in the ring and under every position; frees old.
  void ReplaceRecord(LineRecord* old, LineRecord* replacement);
  // Deletes every line and the comment spans, resets the saved positions; clears the modified
  // flag.
  void Clear();

  // Position fix-ups after a change of the text.
  void FixInserted(LineRecord* line, int column, int count);
  void FixDeleted(LineRecord* line, int column, int count);
  // line was split at column; its first part is now the record before.
  void FixSplit(LineRecord* line, LineRecord* before, int column);
  // next was appended to line, whose text was offset characters long.
  void FixJoined(LineRecord* line, LineRecord* next, int offset);
  // Keeps every column within its line's length.
  void ClampColumns();

  // Sets the modified flag, drops what the colouring and scanner derived, and asks every view
  // for a redraw (kRedrawLine or kRedrawAll).
  void MarkModified(std::uint16_t redraw);
  void RequestRedraw(std::uint16_t redraw);

 private:
  template <class F>
  void ForEachPosition(F&& visit);

  // The line index: every kIndexStep-th line (flagged kLineIndexed), so that a number or a line
  // is a short walk away in any document. Extended on demand; a change of the ring cuts it back
  // to the entries before the change, so typing far down a long text costs little.
  static constexpr int kIndexStep = 128;
  void CutIndexAfter(const LineRecord* kept) const;
  void ExtendIndex(int number) const;
  void ResetIndex() const;
  mutable std::vector<LineRecord*> index_;
  mutable std::unordered_map<const LineRecord*, int> indexEntry_;

  BlockAllocator& allocator_;
  LineRecord head_;
  std::vector<PositionSet*> sets_;
  std::vector<Position*> loose_;
};

}  // namespace mirel
