/*
 * Implements the keyword test, the include search path, going to a found definition and picking a
 * switch's case for the definition commands. GoTo reuses the active view when it already shows the
 * result's file, otherwise opens the file, then puts the caret on the 0-based line and scrolls it
 * to mid-window. ListCases shows a switch's cases in a list form and moves the caret to the one
 * chosen.
 */
#include "ide/definition_commands.h"

#include "editor/view_motion.h"
#include "language/keyword_table.h"
#include "language/language_record.h"
#include "platform/paths.h"
#include "project/makefile_names.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

bool DefinitionCommands::IsCKeyword(std::string_view word) const {
  // With no C language record loaded, no word counts as a keyword.
  const LanguageRecord* c = p_.records.FindCLanguage();
  return c && IsKeyword(c->keywords.get(), word);
}

std::vector<std::string> DefinitionCommands::IncludeDirectories() const {
  std::vector<std::string> dirs = mirel::IncludeDirectories(p_.projects.current.Includes);
  // The compiler's directory goes last, so a header in the project's directories is found first.
  if (!p_.projects.compilerRoot.empty()) dirs.push_back(JoinPath(p_.projects.compilerRoot, "include"));
  return dirs;
}

bool DefinitionCommands::GoTo(const DefinitionResult& result) {
  Editor& e = p_.editor;
  View* from = e.Active();
  View* to = from;
  // File names are compared without regard to case; with no active view, the file is always
  // opened.
  if (!from || !EqualNoCase(from->doc->name, result.file)) {
    DocumentId id = p_.app.OpenDocument(result.file);
    const DocumentWindow* window = id ? p_.app.WindowOf(id) : nullptr;
    to = window ? e.ViewOf(window->window) : nullptr;
    if (!to) return false;
    e.MakeCurrent(*to);
  }
  GoToLineNumber(e, *to, result.line);
  Document& d = *to->doc;
  int top = std::max(0, to->CaretLineNumber() - to->metrics.rows / 2);
  if (!d.Empty()) to->set.top = {d.LineAt(top), 0};
  to->RequestRedraw(kRedrawAll);
  // From a definition window the file just comes to the front.
  if (from && to != from && !displays_.Of(from->window)) {
    // The two windows side by side: where the search started on the left, the definition right.
    MdiClient& mdi = p_.app.Mdi();
    Rect area = mdi.ClientArea();
    int half = area.Width() / 2;
    mdi.MoveChild(from->window, {0, 0, half, area.Height()});
    mdi.MoveChild(to->window, {half, 0, area.Width(), area.Height()});
    mdi.Activate(to->window);
  }
  return true;
}

bool DefinitionCommands::ListCases(View& view, const std::string& word,
                                   const std::optional<SwitchStatement>& statement) {
  Host& host = p_.app.GetHost();
  if (!statement || statement->cases.empty()) {
    StatusText(host, Format("Can't find the definition of '%s'", word.c_str()));
    return false;
  }
  constexpr int kCaseList = 10;
  Form form;
  form.title = Text(4514);
  FormControl list{.id = kCaseList, .kind = FormControl::List, .selected = 0};
  for (const SwitchCase& c : statement->cases) list.items.push_back(Format("%d: %s", c.line + 1, c.text.c_str()));
  form.Add(std::move(list));
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  // A double-click on an item acts as OK.
  form.onDoubleClick = [](Form& f, int) { f.Press(kIdOk); };
  int chosen = host.RunForm(form) == kIdOk ? form.Find(kCaseList)->selected : -1;
  // Cancel gives -1, so a cancelled or out-of-range choice goes nowhere.
  if (chosen < 0 || chosen >= static_cast<int>(statement->cases.size())) return false;
  const SwitchCase& c = statement->cases[static_cast<std::size_t>(chosen)];
  GoToLineNumber(p_.editor, view, c.line, c.column);
  // Clearing the anchor drops any selection, leaving only the caret at the case.
  view.set.anchor = {};
  return true;
}

}  // namespace mirel
