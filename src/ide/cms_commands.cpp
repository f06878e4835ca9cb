/*
 * Binds the CMS menu commands to the editor and the current project. Most commands follow one
 * order: ask with a form, Prepare the shared session from the project, run a CMS operation, then
 * Finish. Finish shows the session output and stores in the project a user name that was learned
 * during the session. Puts save the affected documents first and afterwards make a text read-only
 * when its file is gone. Gets reload open documents whose file time changed. Releases are kept in
 * releases_ and saved with the project files.
 */
#include "ide/cms_commands.h"

#include <filesystem>

#include "cms/c_function_finder.h"
#include "cms/cms_date_limit.h"
#include "cms/cms_forms.h"
#include "cms/cms_function_history.h"
#include "cms/cms_get.h"
#include "cms/cms_lock_command.h"
#include "cms/cms_names.h"
#include "cms/cms_oplog.h"
#include "cms/cms_oplog_view.h"
#include "cms/cms_put.h"
#include "cms/cms_revision_diff.h"
#include "diff/text_lines.h"
#include "editor/document_file.h"
#include "editor/document_save.h"
#include "editor/editor.h"
#include "ide/cms_listings.h"
#include "ide/function_history_form.h"
#include "platform/form.h"
#include "platform/paths.h"
#include "project/project_store.h"
#include "project/projects.h"
#include "shell/catalogue.h"
#include "shell/command_table.h"
#include "shell/messages.h"

namespace mirel {

namespace fs = std::filesystem;
using namespace cms_menu_form;

namespace {

void AddEdit(Form& f, int id, const char* text, std::string value = "") {
  f.Add({.id = id, .kind = FormControl::Edit, .text = text, .value = std::move(value)});
}

void AddButtons(Form& f) {
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
}

// An empty field counts as not given, so a blank revision, author or state sets no limit.
std::optional<std::string> Given(const Form& f, int id) {
  std::string v = f.Value(id);
  if (v.empty()) return std::nullopt;
  return v;
}

// A release entry is a file name, optionally followed by a comma and more. "a.c,1.3" gives "a.c",
// and an entry without a comma is taken whole.
std::string EntryFile(const std::string& entry) { return entry.substr(0, entry.find(',')); }

}  // namespace

// Sorts a release's entries by whether their file, made absolute, equals a project file without
// case. The other entries go to refused in their order, and the copy keeps every other field of
// the release.
Release OnlyProjectFiles(const Release& release, const std::vector<std::string>& projectFiles,
                         std::vector<std::string>& refused) {
  Release kept = release;
  kept.files.clear();
  for (const auto& entry : release.files) {
    const std::string file = AbsolutePath(EntryFile(entry));
    bool known = false;
    for (const auto& p : projectFiles) known = known || EqualNoCase(file, AbsolutePath(p));
    (known ? kept.files : refused).push_back(entry);
  }
  return kept;
}

CmsCommands::CmsCommands(Host& host, Editor& editor, Projects& projects)
    : host_(host), editor_(editor), projects_(projects), session_(host) {}

void CmsCommands::Register(CommandTable& commands) {
  const std::pair<CommandId, void (CmsCommands::*)()> rows[] = {
      {1222, &CmsCommands::Put},          {1223, &CmsCommands::Get},
      {1224, &CmsCommands::GetAll},       {1238, &CmsCommands::PutAll},
      {1226, &CmsCommands::SeeLocks},     {1241, &CmsCommands::ChangeLocks},
      {1227, &CmsCommands::Revisions},    {1232, &CmsCommands::Differences},
      {1244, &CmsCommands::FunctionHistory}, {1235, &CmsCommands::SaveRelease},
      {1234, &CmsCommands::GetRelease},   {1237, &CmsCommands::ShowRelease},
      {1239, &CmsCommands::SeeLog},       {1243, &CmsCommands::SeeOperations},
      {1242, &CmsCommands::Query},        {1240, &CmsCommands::Erase},
      {1236, &CmsCommands::Defaults},
  };
  // run is copied into each lambda so every id calls its own member. this is captured as well, so
  // the table's entries refer to this object.
  for (const auto& [id, run] : rows)
    commands.Register(id, [this, run = run](CommandId, std::intptr_t) { (this->*run)(); });
}

bool CmsCommands::HasCmsDirectory() const {
  const ProjectRecord& p = projects_.current;
  std::error_code ec;
  // The error_code overload reports a failed check through ec instead of throwing, and the result
  // is then false.
  return p.IsCurrent() && !p.cmsDirectory.empty() && fs::is_directory(p.cmsDirectory, ec);
}

bool CmsCommands::HasReleases() const {
  return projects_.current.IsCurrent() && !releases_.empty();
}

void CmsCommands::Prepare() {
  const ProjectRecord& p = projects_.current;
  std::error_code ec;
  // Without a current project or a CMS directory, the directory is derived from the current
  // directory. If current_path fails, that is an empty path string.
  session_.cmsDirectory = p.IsCurrent() && !p.cmsDirectory.empty()
                              ? p.cmsDirectory
                              : DefaultCmsDirectory(fs::current_path(ec).string());
  const CmsPreferences& c = p.cms;
  session_.options = CmsOptions::FromWords(
      {c.putOptions, c.getOptions, c.fileOptions, c.lockOptions, c.usersOptions});
  // A user name already in the session is kept across commands; the project's name only fills an
  // empty one.
  if (session_.user.empty() && p.IsCurrent()) session_.user = c.userName;
  // Output and error count start fresh for each command, so Finish shows only this command's
  // lines.
  session_.output.clear();
  session_.errors = 0;
}

void CmsCommands::Finish() {
  ShowLines(session_.output);
  session_.output.clear();
  ProjectRecord& p = projects_.current;
  // The project's user name is filled from the session only when it was empty, and then saved; a
  // name that is already set is never overwritten here.
  if (p.IsCurrent() && p.cms.userName.empty() && !session_.user.empty()) {
    p.cms.userName = session_.user;
    SaveCmsUserName(projects_);
  }
}

void CmsCommands::ShowLines(const std::vector<std::string>& lines) {
  host_.OutputClear();
  for (const auto& line : lines) host_.OutputAppend(line);
}

Document* CmsCommands::ActiveFile() const {
  View* v = editor_.Active();
  // Internal buffers never count as the active file, so commands that need a file do nothing on
  // them.
  return v && !v->doc->Has(kDocInternalBuffer) ? v->doc : nullptr;
}

std::string CmsCommands::ActiveName() const {
  Document* doc = ActiveFile();
  return doc ? doc->name : std::string();
}

bool CmsCommands::NeedProject() {
  if (projects_.current.IsCurrent()) return true;
  ErrorBox(host_, 3946);
  return false;
}

std::vector<std::string> CmsCommands::ProjectFiles() const {
  const StringList& files = projects_.current.files;
  return {files.begin(), files.end()};
}

std::vector<std::string> CmsCommands::FilesInScope() const {
  if (projects_.current.IsCurrent()) return ProjectFiles();
  if (Document* doc = ActiveFile()) return {doc->name};
  return {};
}

bool CmsCommands::SaveBeforePut(const std::string& file) {
  Document* doc = editor_.documents.Find(AbsolutePath(file), false);
  // A file that is not open, not modified or internal needs no save. Otherwise the put goes ahead
  // only if the save cleared the modified flag, so a failed save stops it.
  if (!doc || !doc->Has(kDocModified) || doc->Has(kDocInternalBuffer)) return true;
  SaveDocument(editor_.ctx, *doc);
  return !doc->Has(kDocModified);
}

void CmsCommands::FollowPut(const std::string& file) {
  Document* doc = editor_.documents.Find(AbsolutePath(file), false);
  // Without its file the text is only a copy of the stored revision: a get brings it back for
  // editing.
  if (doc && !FileExists(doc->name)) doc->flags |= kDocReadOnly;
}

void CmsCommands::FollowGet(const std::vector<std::string>& files) {
  for (const auto& file : files) {
    Document* doc = editor_.documents.Find(AbsolutePath(file), false);
    if (!doc || doc->Has(kDocInternalBuffer)) continue;
    const std::int64_t time = FileTime(doc->name);
    // A time of 0 or one equal to the stored time means no newer file arrived, so the document is
    // left alone.
    if (time == 0 || time == doc->fileTime) continue;
    // Only a modified text is asked about; an unmodified one is reloaded straight away.
    if (doc->Has(kDocModified) && !AskYesNo(host_, 4051)) {
      doc->fileTime = time;  // asked once; the text on screen stays as it is
      continue;
    }
    ReloadNow(editor_.ctx, *doc);
  }
}

void CmsCommands::Put() {
  Document* doc = ActiveFile();
  if (!doc) return;
  std::optional<PutRequest> request = AskPutRequest(host_, doc->name);
  if (!request || request->file.empty()) return;
  // The name is made absolute before the save, the put and the read-only follow-up, so all three
  // find the same document.
  request->file = AbsolutePath(request->file);
  if (!SaveBeforePut(request->file)) return;
  Prepare();
  CmsPut(session_, *request);
  Finish();
  FollowPut(request->file);
}

void CmsCommands::Get() {
  std::optional<GetRequest> request = AskGetRequest(host_, ActiveName());
  if (!request || request->file.empty()) return;
  request->file = AbsolutePath(request->file);
  Prepare();
  CmsGet(session_, *request);
  Finish();
  FollowGet({request->file});
}

void CmsCommands::GetAll() {
  if (!NeedProject()) return;
  const std::vector<std::string> files = ProjectFiles();
  Prepare();
  GetSeveralFiles(session_, files);
  Finish();
  FollowGet(files);
}

void CmsCommands::PutAll() {
  if (!NeedProject()) return;
  Form f;
  f.title = "Put all";
  f.Add({.id = kDescription, .kind = FormControl::MultiLineEdit, .text = "Description"});
  AddButtons(f);
  // The description is asked for before anything is saved. The first file whose save fails stops
  // the whole put, and the files before it stay saved.
  if (host_.RunForm(f) != kIdOk) return;
  const std::vector<std::string> files = ProjectFiles();
  for (const auto& file : files)
    if (!SaveBeforePut(file)) return;
  Prepare();
  // An empty description is passed as none.
  PutSeveralFiles(session_, files, Given(f, kDescription));
  Finish();
  for (const auto& file : files) FollowPut(file);
}

// Puts every project file with no description, saving nothing first and marking nothing read-only
// afterwards.
void CmsCommands::PutProjectFiles() {
  Prepare();
  PutSeveralFiles(session_, ProjectFiles(), std::nullopt);
  Finish();
}

void CmsCommands::SeeLocks() {
  Prepare();
  std::vector<std::string> lines;
  // With a project, every project file is scanned; without one, only the active file. Files
  // without a CMS file are skipped.
  for (const auto& file : FilesInScope()) {
    if (!HasCmsFile(session_, file)) continue;
    if (auto summary = ReadArchiveSummary(session_, file, false)) {
      auto locks = LockListing(file, *summary);
      lines.insert(lines.end(), locks.begin(), locks.end());
    }
  }
  // Catalogue text 96 is shown when no lock was listed.
  if (lines.empty()) lines.push_back(Text(96));
  ShowLines(lines);
}

void CmsCommands::ChangeLocks() {
  Form f;
  f.title = "Change locks";
  AddEdit(f, kFile, "File", ActiveName());
  AddEdit(f, kRevision1, "Revision");
  f.Add({.id = kLock, .kind = FormControl::Radio, .text = "Lock", .checked = true, .group = 1});
  f.Add({.id = kUnlock, .kind = FormControl::Radio, .text = "Unlock", .group = 1});
  AddButtons(f);
  // Cancel or an empty file name does nothing. With Unlock checked the command unlocks; otherwise
  // it locks.
  if (host_.RunForm(f) != kIdOk || f.Value(kFile).empty()) return;
  HeaderCommand command;
  command.kind = f.Checked(kUnlock) ? HeaderCommand::Kind::Unlock : HeaderCommand::Kind::Lock;
  command.file = AbsolutePath(f.Value(kFile));
  command.revision = f.Value(kRevision1);
  Prepare();
  RunHeaderCommand(session_, command);
  Finish();
}

void CmsCommands::Revisions() {
  const std::string file = ActiveName();
  if (file.empty()) return;
  Prepare();
  // Finish is not called, so messages collected in the session are not shown and no user name is
  // stored.
  if (auto summary = ReadArchiveSummary(session_, file, false)) ShowLines(RevisionListing(*summary));
}

void CmsCommands::SeeLog() {
  const std::string file = ActiveName();
  if (file.empty()) return;
  Prepare();
  if (auto summary = ReadArchiveSummary(session_, file, true)) ShowLines(LogListing(*summary));
}

void CmsCommands::Differences() {
  Form f;
  f.title = "Differences";
  AddEdit(f, kFile, "File", ActiveName());
  AddEdit(f, kRevision1, "First revision");
  AddEdit(f, kRevision2, "Second revision");
  AddButtons(f);
  if (host_.RunForm(f) != kIdOk || f.Value(kFile).empty()) return;
  // Only the revisions that were typed are passed, in order: none, one or two.
  std::vector<std::string> typed;
  for (int id : {kRevision1, kRevision2})
    if (auto r = Given(f, id)) typed.push_back(*r);
  Prepare();
  std::unique_ptr<RevisionDiff> diff = RevisionDiff::Open(session_, AbsolutePath(f.Value(kFile)), typed);
  // The quiet gets behind the comparison have nothing to tell.
  session_.output.clear();
  // The browser is handed on only when the comparison has at least one pair and showBrowser is
  // set; otherwise it is destroyed here.
  if (diff && diff->Count() > 0 && showBrowser) showBrowser(std::move(diff));
}

void CmsCommands::FunctionHistory() {
  Document* doc = ActiveFile();
  if (!doc) return;
  // When the editor provides functionAt, the function at the caret line is offered as the default
  // name.
  const std::string atCaret =
      editor_.functionAt ? editor_.functionAt(*doc, doc->Editing().caret.line) : "";
  auto function = host_.AskText("Function history", "Function name", atCaret);
  if (!function || function->empty()) return;
  Prepare();
  const std::vector<FunctionVersion> versions =
      mirel::FunctionHistory(session_, doc->name, *function, CFunctionFinder());
  // The history's own output is discarded; only an empty result is reported, on the status line.
  session_.output.clear();
  if (versions.empty()) {
    StatusText(host_, Format("No version of %s found", function->c_str()));
    return;
  }
  ShowFunctionHistory(host_, *function, versions, [this](std::unique_ptr<DiffBrowser> browser) {
    if (showBrowser) showBrowser(std::move(browser));
  });
}

void CmsCommands::SaveRelease() {
  if (!NeedProject()) return;
  Prepare();
  // A cancelled release form stores nothing. A new release is appended and the project files are
  // saved with kSaveReleases.
  std::optional<Release> release = AskRelease(session_, ProjectFiles());
  if (!release) return;
  releases_.push_back(std::move(*release));
  SaveProjectFiles(projects_, kSaveReleases);
  Finish();
}

void CmsCommands::GetRelease() {
  if (!NeedProject()) return;
  const Release* chosen = ChooseRelease(host_, releases_);
  if (!chosen) return;
  std::vector<std::string> refused;
  // Only entries for project files are fetched. After the get, each refused entry adds catalogue
  // message 4069 with its file name to the output.
  const Release release = OnlyProjectFiles(*chosen, ProjectFiles(), refused);
  Prepare();
  mirel::GetRelease(session_, release);
  for (const auto& entry : refused)
    session_.output.push_back(FormatText(4069, EntryFile(entry).c_str()));
  Finish();
  std::vector<std::string> files;
  for (const auto& entry : release.files) files.push_back(EntryFile(entry));
  // Reload checks cover only the files that were fetched.
  FollowGet(files);
}

void CmsCommands::ShowRelease() {
  if (!NeedProject()) return;
  if (const Release* release = ChooseRelease(host_, releases_)) ShowLines(ReleaseListing(*release));
}

void CmsCommands::SeeOperations() {
  Prepare();
  const std::string path = LogFilePath(session_.cmsDirectory);
  std::optional<std::string> text = ReadFileBytes(path);
  if (!text) {
    ErrorBox(host_, FormatText(16, path.c_str()));
    return;
  }
  Form f = OplogForm(std::move(*text));
  host_.RunForm(f);
}

void CmsCommands::Query() {
  Form f;
  f.title = "Query";
  AddEdit(f, kAuthor, "Author");
  AddEdit(f, kState, "State");
  AddEdit(f, kYear, "Year");
  AddEdit(f, kMonth, "Month");
  AddEdit(f, kDay, "Day");
  f.Add({.id = kLockedOnly, .kind = FormControl::Check, .text = "Locked revisions only"});
  AddButtons(f);
  RevisionQueryLimits limits;
  // The date is checked in the Ok handler, so a bad date can be corrected without the other fields
  // being lost; any other button closes the form at once.
  f.onButton = [&](Form& form, int button) {
    if (button != kIdOk) return true;
    CmsReport report(host_);
    try {
      limits.date = DateLimit(report, form.Value(kYear), form.Value(kMonth), form.Value(kDay));
    } catch (const CmsAbort&) {
      return false;  // 217 was shown; the form stays open
    }
    return true;
  };
  // limits.date was set by the handler. The other limits are read from the closed form, with empty
  // fields meaning no limit.
  if (host_.RunForm(f) != kIdOk) return;
  limits.author = Given(f, kAuthor);
  limits.state = Given(f, kState);
  limits.lockedOnly = f.Checked(kLockedOnly);
  Prepare();
  StatusText(host_, "Searching all CMS files");
  std::vector<std::string> lines;
  int selected = 0;
  for (const auto& file : FilesInScope()) {
    if (!HasCmsFile(session_, file)) continue;
    auto summary = ReadArchiveSummary(session_, file, false);
    if (!summary) continue;
    auto found = QueryListing(file, *summary, limits);
    // A file counts once when any of its revisions matched, so three matching files give "3 files
    // selected" however many lines they list.
    selected += found.empty() ? 0 : 1;
    lines.insert(lines.end(), found.begin(), found.end());
  }
  lines.push_back(Format("%d files selected", selected));
  ShowLines(lines);
}

void CmsCommands::Erase() {
  const std::string file = ActiveName();
  if (file.empty()) return;
  Prepare();
  DeleteRevisionsDialog(session_, file);
  Finish();
}

void CmsCommands::Defaults() {
  if (!NeedProject()) return;
  ProjectRecord& p = projects_.current;
  CmsPreferences& c = p.cms;
  // The editing copy starts from the stored option words, the kUsesCms bit and the directory;
  // nothing changes if the form is cancelled.
  CmsProjectPreferences preferences{
      CmsOptions::FromWords({c.putOptions, c.getOptions, c.fileOptions, c.lockOptions,
                             c.usersOptions}),
      (p.ProjectFlags & kUsesCms) != 0, p.cmsDirectory};
  if (!EditCmsPreferences(host_, preferences)) return;
  const CmsOptions::Words w = preferences.options.ToWords();
  c.putOptions = w.put;
  c.getOptions = w.get;
  c.fileOptions = w.file;
  c.lockOptions = w.lock;
  c.usersOptions = w.users;
  // Only the kUsesCms bit is set or cleared; all other project flags are kept.
  p.ProjectFlags = preferences.useCms ? (p.ProjectFlags | kUsesCms) : (p.ProjectFlags & ~kUsesCms);
  p.cmsDirectory = preferences.cmsDirectory;
  SaveProjectFiles(projects_, kSaveFiles);
}

}  // namespace mirel
