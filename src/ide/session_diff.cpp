// The Diff/Merge command (1161) and Apply patch (1251).
#include "ide/c_syntax_text.h"
#include "ide/session.h"
#include "language/language_record.h"

namespace mirel {

void Session::ConnectDiff() {
  diff_ = std::make_unique<DiffCommands>(app_->GetHost());
  diff_->windows.openFile = [this](const std::string& name) { app_->OpenDocument(name); };
  // Before comparing, text is normalised with the C language's comment rules, or with default
  // rules when no C language is registered.
  diff_->normalise = [this](const TextLines& text) {
    const LanguageRecord* c = languages_.FindCLanguage();
    return NormaliseCSyntax(c ? CommentRulesOf(*c) : CommentRules{}, text);
  };
  CommandTable& commands = app_->Dispatcher().Commands();
  commands.Register(1161, [this](CommandId, std::intptr_t) {
    View* view = editor_.Active();
    // With no active view the diff starts with an empty file name; the current directory is passed
    // either way.
    diff_->RunDiff(view ? view->doc->name : std::string(), app_->State().currentDir);
  });
  commands.Register(1251, [this](CommandId, std::intptr_t) { diff_->RunApplyPatch(); });
}

}  // namespace mirel
