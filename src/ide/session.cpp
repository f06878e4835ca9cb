#include "ide/session.h"

#include <unistd.h>

#include <climits>

#include "editor/view_commands.h"
#include "language/keyword_table.h"
#include "language/language_record.h"
#include "language/language_settings.h"
#include "language/preprocessor_words.h"

namespace mirel {

namespace {

std::string CurrentDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

}  // namespace

Session::Session(Host& host, MdiClient& mdi, const std::string& programFile)
    : allocator_(&host),
      editor_(host, allocator_),
      languageSupport_(host, languages_),
      documents_(editor_.ctx, editor_.documents) {
  editor_.mdi = &mdi;
  documents_.SetEditor(&editor_);
  languages_.CreateBuiltinLanguages();
  SettingsHooks hooks;
  HookLanguageSettings(hooks, languages_);
  settings_ = std::make_unique<RegistrySettings>(registry_, host, ProgramLocation{programFile, CurrentDirectory()},
                                                 hooks);
  app_ = std::make_unique<Application>(host, allocator_, mdi, documents_, *settings_,
                                       ProcessEnvironment(programFile));
  ConnectEditor(*app_, editor_.ctx, documents_);
  auto loaded = app_->Hooks().settingsLoaded;
  app_->Hooks().settingsLoaded = [this, loaded](const Settings& s) {
    if (loaded) loaded(s);
    editor_.colours = {s.textColor, s.backgroundColor, s.keywordColor, s.commentColor};
    editor_.subScroll = s.subScroll;
  };
  ConnectLanguages();
  RegisterViewCommands();
}

Session::~Session() = default;

void Session::ConnectLanguages() {
  languageSupport_.Install(editor_.ctx);
  editor_.colouringFor = [this](const Document& doc) -> const LanguageColouring* {
    if (!doc.language) return nullptr;
    auto it = colourings_.find(doc.language);
    if (it == colourings_.end()) {
      const LanguageRecord* language = doc.language;
      LanguageColouring c;
      c.foldCase = language->Has(kLanguageNoCase);
      c.fortran = language->name.rfind("Fo", 0) == 0;
      c.wordChars = language->wordChars;
      if (language->keywords)
        c.isKeyword = [language](std::string_view word) { return IsKeyword(language->keywords.get(), word); };
      c.isDirective = [](std::string_view word) { return IsPreprocessorDirective(word); };
      it = colourings_.emplace(language, std::move(c)).first;
    }
    return &it->second;
  };
  editor_.refreshSpans = [this](Document& doc) { languageSupport_.CommentSpansOf(doc); };
  editor_.functionAt = [this](Document& doc, LineRecord* line) {
    const FunctionEntry* f = languageSupport_.FunctionAt(doc, line);
    return f ? f->name : std::string();
  };
  documents_.findFunctions = [this](Document& doc) {
    std::vector<FunctionLine> out;
    for (const auto& f : languageSupport_.FunctionsOf(doc).entries) out.push_back(FunctionLine{f.name, f.nameLineNumber + 1});
    return out;
  };
}

void Session::RegisterViewCommands() {
  for (int id : ViewCommandIds()) {
    app_->Dispatcher().Commands().Register(static_cast<CommandId>(id), [this](CommandId command, std::intptr_t arg) {
      RunViewCommand(editor_, command, static_cast<long>(arg));
    });
  }
}

void Session::Command(int id, long argument) {
  app_->OnCommand(static_cast<std::uint32_t>(id), argument);
  editor_.Refresh();
}

}  // namespace mirel
