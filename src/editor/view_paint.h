#pragma once
// Drawing a view through the canvas: rows coloured by comment spans, keywords and directives,
// inactive and debugger-marked lines, the selection inverted, margin marks, the caret.
#include <string>
#include <vector>

#include "editor/view.h"

namespace mirel {

class Editor;
struct LanguageColouring;
struct EditorColours;

// A run of characters [begin, end) of a line in one colour and style.
struct ColourRun {
  int begin = 0, end = 0;
  Colour colour = 0;
  unsigned style = kPlain;
  bool operator==(const ColourRun&) const = default;
};

// Keyword colouring of text[begin, end) of a line, appended to runs.
void ColourKeywords(const LanguageColouring* language, const EditorColours& colours,
                    std::string_view text, int begin, int end, std::vector<ColourRun>& runs);
// The runs of one line: comment spans, keywords, grey and red lines.
std::vector<ColourRun> ColourLine(Editor& editor, View& view, LineRecord* line);
// Paints the rows firstRow to lastRow of the view (every row during a smooth scroll's steps) and
// places the caret; clears the redraw requests.
void PaintView(Editor& editor, View& view, Canvas& canvas, int firstRow = 0, int lastRow = ChangedRows::kAll);

}  // namespace mirel
