/*
 * Builds one IDE session and wires its parts together. The constructor creates the members in
 * declaration order, then the settings store, then the Application. After that it runs the Connect
 * and Register steps, which install callbacks on the editor, the application hooks, the projects'
 * seams and the command table. Several steps keep the current settingsLoaded or menuUpdate handler
 * and call it first, so the order of the steps decides the order in which the chained handlers
 * run.
 */
#include "ide/session.h"

#include <unistd.h>

#include <climits>

#include "editor/document_file.h"
#include "editor/document_save.h"
#include "editor/leading_blanks.h"
#include "platform/paths.h"
#include "editor/print_command.h"
#include "editor/view_commands.h"
#include "ide/commands.h"
#include "ide/definition_commands.h"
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
#include "shell/settings_store.h"

namespace mirel {

namespace {

// getcwd fails when the path does not fit in PATH_MAX or the directory is gone; an empty string is
// returned then.
std::string CurrentDirectory() {
  char buf[PATH_MAX];
  return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

}  // namespace

// Each member used in an initialiser here is declared earlier in the class, so it is already
// constructed when it is passed on, for example registry_ before projects_.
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
  // The language settings are hooked into the same hooks object that already holds the project
  // hooks, before the store receives its copy, so both take part in loading and saving.
  HookLanguageSettings(hooks, languages_);
  settings_ = std::make_unique<RegistrySettings>(registry_, host, ProgramLocation{programFile, CurrentDirectory()},
                                                 hooks);
  // The Application takes *settings_, so the settings store has to be created first.
  app_ = std::make_unique<Application>(host, allocator_, mdi, documents_, *settings_,
                                       ProcessEnvironment(programFile));
  // The steps below register on app_'s dispatcher and hooks, so they can only run once app_
  // exists.
  ConnectEditor(*app_, editor_.ctx, documents_);
  ConnectEditorSettings();
  RegisterDocumentCommands();
  ConnectLanguages();
  RegisterViewCommands();
  ConnectProjects();
  ConnectCms();
  ConnectEditing();
  ConnectKeyboard();
  ConnectDiff();
  ConnectDefinitions();
  ConnectSearch();
}

Session::~Session() = default;

void Session::ConnectEditorSettings() {
  // The handler installed earlier is kept and called first, so its work still happens before this
  // one's.
  auto loaded = app_->Hooks().settingsLoaded;
  app_->Hooks().settingsLoaded = [this, loaded](const Settings& s) {
    if (loaded) loaded(s);
    projects_.compilerRoot = app_->State().compilerRoot;
    editor_.colours = {s.textColor, s.backgroundColor, s.keywordColor, s.commentColor};
    editor_.subScroll = s.subScroll;
    macros_ = MacroList::FromSettings(s.macros);
    // Autosave is created only here, once the compiler root is known from loading; until then
    // autosave_ is null, which the callbacks below check for.
    autosave_ = std::make_unique<Autosave>(editor_.ctx, editor_.documents, app_->State().compilerRoot);
  };
  // Looks up a macro by its letter; false when none is bound, leaving text and position untouched.
  editor_.macroFor = [this](char letter, std::string& text, int& position) {
    const Macro* m = macros_.Find(letter);
    if (!m) return false;
    text = m->text;
    position = m->position;
    return true;
  };
  editor_.ctx.deleteAutosaveCopy = [this](Document& doc) {
    if (autosave_) autosave_->DeleteCopy(doc);
  };
  app_->Hooks().autosaveTick = [this] {
    if (autosave_) autosave_->AutosaveAll();
  };
  app_->Hooks().stopAutosave = [this] {
    if (autosave_) autosave_->Stop();
  };
  // In the print command, isKeyword stays empty when no C language is registered; the command's
  // argument is passed on unchanged.
  app_->Dispatcher().Commands().Register(1105, [this](CommandId, std::intptr_t arg) {
    PrintHooks hooks;
    if (const LanguageRecord* c = languages_.FindCLanguage())
      hooks.isKeyword = [c](std::string_view word) { return IsKeyword(c->keywords.get(), word); };
    hooks.functions = [this](Document& doc) {
      std::vector<PrintedFunction> out;
      for (const auto& f : languageSupport_.FunctionsOf(doc).entries)
        out.push_back({f.name, f.nameLineNumber, f.endLine});
      return out;
    };
    View* v = editor_.Active();
    PrintCommand(app_->GetHost(), app_->State().settings, editor_.documents, v ? v->doc : nullptr, arg, hooks);
  });
}

void Session::RegisterDocumentCommands() {
  CommandTable& commands = app_->Dispatcher().Commands();
  Host& host = app_->GetHost();
  // Registers a command that acts only on the active view's document; with no active view it does
  // nothing.
  auto onActive = [this, &commands](CommandId id, std::function<void(Document&)> run) {
    commands.Register(id, [this, run = std::move(run)](CommandId, std::intptr_t) {
      if (View* v = editor_.Active()) run(*v->doc);
    });
  };
  auto chooseFile = [&host](const char* title, bool save) {
    FileChoice choice;
    choice.title = title;
    choice.save = save;
    choice.filter = "C sources (*.c *.h);;All files (*)";
    return host.ChooseFile(choice);
  };
  onActive(1103, [this](Document& doc) { SaveDocument(editor_.ctx, doc); });
  onActive(1151, [this](Document& doc) { Reload(editor_.ctx, doc); });
  onActive(1108, [this](Document& doc) { ToggleReadOnly(editor_.ctx, doc); });
  onActive(1189, [this](Document& doc) { SpacesToTabs(editor_.ctx, doc); });
  onActive(1190, [this](Document& doc) { TabsToSpaces(editor_.ctx, doc); });
  onActive(1139, [this, chooseFile](Document& doc) {
    if (auto name = chooseFile("Insert a file", false)) InsertFile(editor_.ctx, doc, *name);
  });
  // Save all: internal buffers are skipped even when they are modified.
  commands.Register(1167, [this](CommandId, std::intptr_t) {
    for (const auto& doc : editor_.documents.All())
      if (doc->Has(kDocModified) && !doc->Has(kDocInternalBuffer)) SaveDocument(editor_.ctx, *doc);
  });
  auto open = [this, chooseFile](CommandId, std::intptr_t) {
    if (auto name = chooseFile("Open", false)) app_->OpenDocument(AbsolutePath(*name));
  };
  // Both command ids open the file the user chooses.
  commands.Register(1102, open);
  commands.Register(1127, open);
  // Opens a name the user types in; a cancelled or empty answer does nothing.
  commands.Register(1101, [this](CommandId, std::intptr_t) {
    auto name = app_->GetHost().AskText(Text(5110), Text(426), "");
    if (name && !name->empty()) app_->OpenDocument(AbsolutePath(*name));
  });
}

StartResult Session::Start(const std::string& commandLine) {
  StartResult result = app_->Start(commandLine);
  // Offered once the message loop runs, over the frame rather than before it shows.
  if (result == StartResult::Running && !app_->State().flags.secondaryInstance &&
      (app_->State().settings.editorFlags & kAutoSave))
    app_->GetHost().Post([this] { RestoreAutosaved(); });
  return result;
}

void Session::RestoreAutosaved() {
  // Nothing happens when autosave was never set up or RestoreCheck returns false.
  if (!autosave_ || !autosave_->RestoreCheck()) return;
  // Restored documents that no window shows yet get one.
  std::vector<std::string> names;
  // The names are collected before any document is opened, so the loop does not walk the list
  // while OpenDocument runs.
  for (const auto& doc : editor_.documents.All())
    if (doc->viewCount == 0 && !doc->Has(kDocInternalBuffer)) names.push_back(doc->name);
  for (const auto& name : names) app_->OpenDocument(name);
}

void Session::ConnectLanguages() {
  languageSupport_.Install(editor_.ctx);
  // A colouring is built once per language on first use and cached in colourings_ under the
  // record's pointer; a document without a language gets none.
  editor_.colouringFor = [this](const Document& doc) -> const LanguageColouring* {
    if (!doc.language) return nullptr;
    auto it = colourings_.find(doc.language);
    if (it == colourings_.end()) {
      const LanguageRecord* language = doc.language;
      LanguageColouring c;
      c.foldCase = language->Has(kLanguageNoCase);
      // A language whose name starts with "Fo" gets Fortran colouring.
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
    // Adds 1 to nameLineNumber for this list, while the other users of FunctionsOf take the number
    // as stored.
    for (const auto& f : languageSupport_.FunctionsOf(doc).entries) out.push_back(FunctionLine{f.name, f.nameLineNumber + 1});
    return out;
  };
}

void Session::RegisterViewCommands() {
  for (int id : ViewCommandIds()) {
    // Every view command id shares one handler that passes the id and argument on to
    // RunViewCommand.
    app_->Dispatcher().Commands().Register(static_cast<CommandId>(id), [this](CommandId command, std::intptr_t arg) {
      RunViewCommand(editor_, command, static_cast<long>(arg));
    });
  }
}

void Session::ConnectProjects() {
  ProjectSeams& seams = projects_.seams;
  // Opens the file only to list its functions; when no window shows it, its language data and the
  // document are dropped again.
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
    // An empty dir is ignored; a failed chdir shows an error box.
    if (!dir.empty() && ::chdir(dir.c_str()) != 0) ErrorBox(app_->GetHost(), FormatText(4380, dir.c_str()));
  };

  build_.activeDocument = [this]() -> Document* {
    View* v = editor_.Active();
    return v ? v->doc : nullptr;
  };
  build_.processMessages = [this] { app_->GetHost().Post([] {}); };
  AppHooks& hooks = app_->Hooks();
  hooks.projectName = [this] { return projects_.current.name; };
  // true only when OpenProject returns 1.
  hooks.openProject = [this](const std::string& name) { return OpenProject(projects_, name) == 1; };
  hooks.make = [this] { Build(build_); };
  hooks.showBuildResults = [this] { ShowBuildResults(build_); };

  CommandTable& commands = app_->Dispatcher().Commands();
  auto on = [&commands](CommandId id, std::function<void()> run) {
    commands.Register(id, [run = std::move(run)](CommandId, std::intptr_t) { run(); });
  };
  on(1229, [this] { CreateProject(projects_); });
  on(1198, [this] {
    // The start state is reset only when CloseProject reports that a project was closed.
    if (CloseProject(projects_)) ForgetClosedProject();
  });
  on(1295, [this] { ExecuteProjectProgram(); });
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

void Session::ExecuteProjectProgram() {
  const ProjectRecord& r = projects_.current;
  Host& host = app_->GetHost();
  if (!r.IsCurrent()) {
    ErrorBox(host, 3946);
    return;
  }
  // The make directory is used when the project has a non-empty one, otherwise the project path.
  const std::string dir = r.make && !r.make->MakeDir.empty() ? r.make->MakeDir : r.ProjectPath;
  // The debugger's executable name wins over the project's; a relative name is joined to dir, so
  // "prog" in "/p" becomes "/p/prog".
  std::string exe = r.debug.exeName.empty() ? r.Exe : r.debug.exeName;
  if (!exe.empty() && exe.front() != '/') exe = JoinPath(dir, exe);
  if (exe.empty() || !FileExists(exe)) {
    ErrorBox(host, Format("%s does not exist yet: build the project first (Make, F9)",
                          exe.empty() ? r.name.c_str() : exe.c_str()));
    return;
  }
  // The arguments come from the debug settings; an empty start directory falls back to dir.
  RunProgram(*app_, exe, r.debug.arguments, r.debug.startDir.empty() ? dir : r.debug.startDir);
}

void Session::ForgetClosedProject() {
  // The next start, even one that saves nothing at its end, must not bring the project back.
  AppState& state = app_->State();
  state.settings.currentDir.clear();
  state.currentDir = state.startDir;
  projects_.SetCurrentDir(state.startDir);
  SettingsStore store(registry_, app_->GetHost());
  // If the store cannot be opened, the in-memory reset above still stands.
  if (!store.Open()) return;
  store.WriteString("CurrentProject");
  store.WriteString("CurrentDir");
  store.Close();
}

void Session::Command(int id, long argument) {
  // The id is converted to the dispatcher's unsigned type, and the views are refreshed after every
  // command.
  app_->OnCommand(static_cast<std::uint32_t>(id), argument);
  editor_.Refresh();
}

}  // namespace mirel
