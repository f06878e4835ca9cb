#include "ide/session.h"

#include <unistd.h>

#include <climits>

#include "editor/document_file.h"
#include "editor/view_commands.h"
#include "language/keyword_table.h"
#include "language/language_record.h"
#include "language/language_settings.h"
#include "language/preprocessor_words.h"
#include "project/project_commands.h"
#include "project/project_create.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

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
      documents_(editor_.ctx, editor_.documents),
      projects_(registry_, host, "", CurrentDirectory()),
      build_(projects_, editor_.ctx, editor_.documents) {
  editor_.mdi = &mdi;
  documents_.SetEditor(&editor_);
  languages_.CreateBuiltinLanguages();
  SettingsHooks hooks = ProjectSettingsHooks(projects_);
  HookLanguageSettings(hooks, languages_);
  settings_ = std::make_unique<RegistrySettings>(registry_, host, ProgramLocation{programFile, CurrentDirectory()},
                                                 hooks);
  app_ = std::make_unique<Application>(host, allocator_, mdi, documents_, *settings_,
                                       ProcessEnvironment(programFile));
  ConnectEditor(*app_, editor_.ctx, documents_);
  auto loaded = app_->Hooks().settingsLoaded;
  app_->Hooks().settingsLoaded = [this, loaded](const Settings& s) {
    if (loaded) loaded(s);
    projects_.compilerRoot = app_->State().compilerRoot;
    editor_.colours = {s.textColor, s.backgroundColor, s.keywordColor, s.commentColor};
    editor_.subScroll = s.subScroll;
  };
  ConnectLanguages();
  RegisterViewCommands();
  ConnectProjects();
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

void Session::ConnectProjects() {
  ProjectSeams& seams = projects_.seams;
  seams.functionNames = [this](const std::string& path) {
    std::vector<std::string> names;
    if (Document* doc = OpenDocument(editor_.ctx, editor_.documents, path)) {
      for (const auto& f : languageSupport_.FunctionsOf(*doc).entries) names.push_back(f.name);
      if (doc->viewCount == 0) {
        languageSupport_.Forget(*doc);
        editor_.documents.Remove(doc);
      }
    }
    return names;
  };
  seams.openDocument = [this](const std::string& path) { app_->OpenDocument(path); };
  seams.activeDocument = [this] {
    View* v = editor_.Active();
    return v ? v->doc->name : std::string();
  };
  seams.updateTitle = [this] { app_->UpdateFrameTitle(); };
  seams.changeDirectory = [this](const std::string& dir) {
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ErrorBox(app_->GetHost(), FormatText(4380, dir.c_str()));
  };

  build_.activeDocument = [this]() -> Document* {
    View* v = editor_.Active();
    return v ? v->doc : nullptr;
  };
  build_.processMessages = [this] { app_->GetHost().Post([] {}); };
  AppHooks& hooks = app_->Hooks();
  hooks.projectName = [this] { return projects_.current.name; };
  hooks.openProject = [this](const std::string& name) { return OpenProject(projects_, name) == 1; };
  hooks.make = [this] { Build(build_); };
  hooks.showBuildResults = [this] { ShowBuildResults(build_); };

  CommandTable& commands = app_->Dispatcher().Commands();
  auto on = [&commands](CommandId id, std::function<void()> run) {
    commands.Register(id, [run = std::move(run)](CommandId, std::intptr_t) { run(); });
  };
  on(1229, [this] { CreateProject(projects_); });
  on(1198, [this] { CloseProject(projects_); });
  on(1246, [this] { EraseProjectCommand(projects_); });
  on(1274, [this] { ExportProjectCommand(projects_); });
  on(1275, [this] { ImportProjectCommand(projects_); });
  on(1267, [this] { GenerateMakefileCommand(projects_); });
  on(1119, [this] { ConfigureProjectCommand(projects_); });
  on(1270, [this] { RebuildAll(build_); });
  on(1225, [this] {
    auto name = app_->GetHost().AskText("Open project", "Name?", "");
    if (name && !name->empty()) OpenProject(projects_, *name);
  });
}

void Session::Command(int id, long argument) {
  app_->OnCommand(static_cast<std::uint32_t>(id), argument);
  editor_.Refresh();
}

}  // namespace mirel
