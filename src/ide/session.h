#pragma once
// Everything one run of the IDE holds, put together: the allocator, the editor and its views,
// the languages, the settings on the registry and the application. A front end gives it a host
// and an MDI client, puts a window on every view, and forwards the frame's events to App().
#include <map>
#include <memory>
#include <string>

#include "diff/diff_commands.h"
#include "editor/autosave.h"
#include "editor/editor.h"
#include "editor/macros.h"
#include "editor/search_options.h"
#include "ide/application.h"
#include "ide/editor_documents.h"
#include "language/find_in_files_command.h"
#include "language/language_list.h"
#include "language/language_support.h"
#include "platform/registry.h"
#include "project/build_commands.h"
#include "project/projects.h"

namespace mirel {

class DefinitionCommands;

class Session {
 public:
  Session(Host& host, MdiClient& mdi, const std::string& programFile);
  ~Session();

  Editor& GetEditor() { return editor_; }
  LanguageSupport& Languages() { return languageSupport_; }
  LanguageList& LanguageRecords() { return languages_; }
  Application& App() { return *app_; }
  Projects& ProjectState() { return projects_; }
  // Start-up up to the message loop, then the offer to restore autosaved copies.
  StartResult Start(const std::string& commandLine);
  // Runs a command as the frame does, then brings the views up to date.
  void Command(int id, long argument = 0);
  // Diff/Merge and Apply patch; the front end gives them their windows.
  DiffCommands& Diff() { return *diff_; }
  // Closes a window that shows a definition; false when the window is not one.
  bool CloseDefinitionWindow(ChildId window);

 private:
  void ConnectLanguages();
  void RegisterViewCommands();
  void ConnectProjects();
  void ConnectEditorSettings();
  void ConnectCms();
  void RegisterDocumentCommands();
  void RestoreAutosaved();
  void ConnectEditing();
  void ConnectKeyboard();
  void ConnectDiff();
  void ConnectDefinitions();
  void ConnectSearch();
  // Project > Close: the project and its directory are no longer the ones to start in.
  void ForgetClosedProject();
  // Ctrl+F5: the project's program in the console window, with its debugger arguments.
  void ExecuteProjectProgram();

  BlockAllocator allocator_;
  Editor editor_;
  LanguageList languages_;
  LanguageSupport languageSupport_;
  EditorDocuments documents_;
  FileRegistry registry_;
  Projects projects_;
  BuildContext build_;
  std::unique_ptr<RegistrySettings> settings_;
  std::unique_ptr<Application> app_;
  std::map<const LanguageRecord*, LanguageColouring> colourings_;
  std::unique_ptr<Autosave> autosave_;  // once the compiler root is known
  MacroList macros_;
  std::vector<KeyBinding> unplacedBindings_;  // changed bindings of commands without a menu item
  std::unique_ptr<DiffCommands> diff_;
  SearchState search_;
  std::unique_ptr<FindInFiles> findInFiles_;
  std::unique_ptr<DefinitionCommands> definitions_;  // its windows go before the editor
};

}  // namespace mirel
