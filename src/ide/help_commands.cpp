// Help: the host's help viewer shows the manual page of a word, or the index.
#include <filesystem>

#include "ide/application.h"
#include "ide/commands.h"
#include "ide/help_lookup.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// An empty page asks the viewer for its index. helpUsed counts every help shown.
void ShowIndex(Application& app) {
  app.GetHost().ShowHelp("");
  ++app.State().flags.helpUsed;
}

// No active document, no identifier at the caret or no manual page all leave the page empty, so
// the index is shown instead.
void HelpOnWord(Application& app) {
  DocumentId doc = app.ActiveDocument();
  std::string word = doc ? app.Documents().WordAtCaret(doc) : std::string();
  std::string page = word.empty() ? std::string() : FindManPage(word, ManualDirectories());
  app.GetHost().ShowHelp(page);
  ++app.State().flags.helpUsed;
}

void ShowVersion(Application& app) {
  // FileTime is taken as nanoseconds and divided by 10^9 to get seconds. A result of 0 prints
  // "<not known>".
  std::int64_t ns = FileTime(app.Env().programFile);
  std::string date = ns ? DateTimeText(static_cast<std::time_t>(ns / 1000000000)) : "<not known>";
  InfoBox(app.GetHost(), Format("Mirel %s\nCompiled %s", Text(4233), date.c_str()));
}

}  // namespace

// Index and word help are registered in both the parts table and the dispatcher's own table under
// different ids; the version box goes only in the parts table.
void RegisterHelpCommands(Application& app) {
  auto on = [&](CommandTable& table, CommandId id, void (*f)(Application&)) {
    table.Register(id, [&app, f](CommandId, std::intptr_t) { f(app); });
  };
  on(app.Dispatcher().Parts(), 14000, ShowIndex);
  on(app.Dispatcher().Parts(), 1296, HelpOnWord);
  on(app.Dispatcher().Parts(), 1291, ShowVersion);
  on(app.Dispatcher().Own(), 1247, ShowIndex);
  on(app.Dispatcher().Own(), 1258, HelpOnWord);
}

}  // namespace mirel
