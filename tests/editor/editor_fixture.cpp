/*
 * Gives each editor test a private temporary directory that is removed afterwards, and builds
 * documents from plain strings. MakeDoc links one record per string, resets all positions and only
 * then places the saved caret. Where and CaretOf turn a Position into a line index and a column
 * for comparisons.
 */
#include "editor_fixture.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace mirel {

EditorTest::EditorTest() {
  std::string pattern = (std::filesystem::temp_directory_path() / "mirel-editor-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so it needs the writable buffer of pattern. The
  // directory name it returns is kept for Path and cleanup.
  dir_ = ::mkdtemp(pattern.data());
  // Tests start with no editor flags, so auto indent is off unless a test sets it.
  ctx.editorFlags = 0;
}

EditorTest::~EditorTest() {
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing out of the destructor.
  std::filesystem::remove_all(dir_, ec);
}

std::string EditorTest::WriteFile(const std::string& name, const std::string& bytes) const {
  std::string path = Path(name);
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

std::string EditorTest::ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::unique_ptr<Document> EditorTest::MakeDoc(const std::vector<std::string>& lines, int line,
                                              int column) {
  auto doc = std::make_unique<Document>(allocator, Path("doc.c"));
  for (const auto& text : lines) doc->Link(NewLineRecord(allocator, text), doc->Head());
  // Positions are reset after all lines are linked, and the caret is set afterwards so the reset
  // does not overwrite it.
  doc->ResetAllPositions();
  doc->saved.caret = {doc->LineAt(line), column};
  return doc;
}

std::pair<int, int> EditorTest::Where(Document& doc, const Position& p) {
  return {doc.LineNumber(p.line), p.column};
}

std::pair<int, int> EditorTest::CaretOf(Document& doc) { return Where(doc, doc.Editing().caret); }

}  // namespace mirel
