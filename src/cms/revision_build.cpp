#include "cms/revision_build.h"

#include <unistd.h>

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
  for (size_t i = 0; i < path.size(); ++i) {
    const bool wanted = i + 1 == path.size();
    CmsReader::Section section;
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
      built.text = std::move(*text);
      continue;
    }
    LexerScriptInput script(lexer);
    std::string next;
    if (!ApplyEditScript(script, built.text, next, lexer.report())) return std::nullopt;
    built.text = std::move(next);
  }
  return built;
}

std::string WriteBuiltRevision(CmsReport& report, TempFiles& temps, const std::string& text,
                               const std::string& name) {
  std::string file = name;
  if (file.empty()) {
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
