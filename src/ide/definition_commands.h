#pragma once
// Going to and showing the definition of the word under the caret (Search definition, F8), the
// cases of a switch, and the grey display of the lines the preprocessor leaves out (Show
// #ifdefs), for C documents.
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "ide/application.h"
#include "ide/definition_result.h"
#include "ide/short_display.h"
#include "language/definition_switch.h"
#include "language/language_list.h"
#include "language/language_support.h"
#include "project/build_commands.h"
#include "project/projects.h"

namespace mirel {

class DefinitionCommands {
 public:
  struct Parts {
    Editor& editor;
    LanguageSupport& languages;
    LanguageList& records;
    Projects& projects;
    BuildContext& build;
    Application& app;
  };
  explicit DefinitionCommands(Parts parts) : p_(parts), displays_(parts.editor, parts.app.Mdi()) {}

  // Search definition (command 1158): argument -2 shows the definition, anything else goes to
  // it. In a definition window it goes to the file and line the window shows.
  void Search(long argument);
  // Show #ifdefs (command 1147).
  void ShowIfdefs();
  ShortDisplays& Displays() { return displays_; }

  // Opens a result's file at its line, recentred; a definition in another document puts its
  // window beside the one that was active. False when the file could not be opened.
  bool GoTo(const DefinitionResult& result);
  // The directories "#include" names are looked for in: the project's, then the compiler's.
  std::vector<std::string> IncludeDirectories() const;

 private:
  bool IsCKeyword(std::string_view word) const;
  // Lists the cases of a switch in a form; the one chosen is gone to. False when there is none.
  bool ListCases(View& view, const std::string& word, const std::optional<SwitchStatement>& statement);

  friend class DefinitionFinder;
  Parts p_;
  ShortDisplays displays_;
};

}  // namespace mirel
