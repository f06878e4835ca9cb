/*
 * Rebuilds one revision's text by reading text sections in file order. It starts from the head's
 * full text and applies the edit script of each later revision on the path. WriteBuiltRevision
 * then puts such a text in a named file or in a new temporary one.
 */
#include "cms/revision_build.h"

#include <unistd.h>

#include <deque>
#include <filesystem>

#include "cms/cms_reader.h"
#include "cms/cms_report.h"
#include "cms/edit_script.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"
#include "shell/temp_files.h"

namespace mirel {

std::optional<BuiltRevision> BuildRevision(CmsReader& reader,
                                           const std::vector<RevisionNode*>& path,
                                           unsigned missingDelta, unsigned missingText) {
  BuiltRevision built;
  CmsLexer& lexer = reader.lexer();
  // The text is kept as lines that view the head's text and the lines the scripts inserted;
  // when those outgrow the text, it is joined afresh so that a get needs memory for about the
  // revision it builds, not for the history it passes.
  std::string base;
  ScriptLines lines, next;
  std::deque<std::string> arena;
  size_t arenaBytes = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    const bool wanted = i + 1 == path.size();
    CmsReader::Section section;
    // Sections of revisions off the path are skipped unread; running out of sections before the
    // wanted number ends the operation with missingDelta.
    for (;;) {
      if (!reader.NextSection(section, wanted, missingText))
        lexer.report().Error(FormatText(missingDelta, path[i]->number.c_str()));
      if (section.number == path[i]->number) break;
      lexer.SkipString();
    }
    if (wanted && section.log) built.log = *section.log;
    if (i == 0) {
      auto text = lexer.ReadText();
      if (!text) return std::nullopt;
      base = std::move(*text);
      lines = LinesOf(base);
      continue;
    }
    LexerScriptInput script(lexer);
    const size_t before = arena.size();
    if (!ApplyEditScript(script, lines, next, arena, lexer.report())) return std::nullopt;
    lines.swap(next);
    for (size_t k = before; k < arena.size(); ++k) arenaBytes += arena[k].size();
    // Once the inserted lines outweigh the text they patch (say 12 KB inserted over a 10 KB base),
    // the lines are joined and split again, so the old base and the arena are freed together.
    if (arenaBytes > base.size()) {
      base = JoinLines(lines);
      lines = LinesOf(base);
      arena.clear();
      arenaBytes = 0;
    }
  }
  // A path of one revision is the head itself, which is returned without joining.
  built.text = path.size() == 1 ? std::move(base) : JoinLines(lines);
  return built;
}

std::string WriteBuiltRevision(CmsReport& report, TempFiles& temps, const std::string& text,
                               const std::string& name) {
  std::string file = name;
  if (file.empty()) {
    // mkstemp replaces the Xs with a unique name and creates the file; temps deletes it later.
    std::string pattern = (std::filesystem::temp_directory_path() / "mirelcmsXXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) report.Error(FormatText(102, pattern.c_str()));
    close(fd);
    file = pattern;
    temps.Register(file);
  }
  if (!WriteFileBytes(file, text)) report.Error(FormatText(102, file.c_str()));
  return file;
}

}  // namespace mirel
