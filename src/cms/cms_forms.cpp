/*
 * Builds the CMS dialogs as Form descriptions, runs them through the host, and turns the controls'
 * final state into options or requests. Controls are found again by their cms_form ids, so each id
 * added must be the one read back. Dialogs that must refuse a bad OK press check it in onButton,
 * while the form is still open. The others read the form only after RunForm returns kIdOk.
 */
#include "cms/cms_forms.h"

#include <sstream>

#include "cms/cms_date_limit.h"
#include "cms/cms_lock_command.h"
#include "cms/cms_revision_diff.h"
#include "cms/cms_session.h"
#include "platform/form.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

using namespace cms_form;

namespace {

void Check(Form& f, int id, const char* text, bool on) {
  f.Add({.id = id, .kind = FormControl::Check, .text = text, .checked = on});
}
void Edit(Form& f, int id, const char* text, std::string value = "") {
  f.Add({.id = id, .kind = FormControl::Edit, .text = text, .value = std::move(value)});
}
// The heading of a group of settings, beside its first one.
void Group(Form& f, const char* text) { f.Add({.kind = FormControl::Label, .text = text}); }
void Buttons(Form& f) {
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
}
// An empty field becomes no value, so a blank log message, description, author or state means "not
// given" rather than an empty string.
std::optional<std::string> Optional(const Form& f, int id) {
  std::string v = f.Value(id);
  if (v.empty()) return std::nullopt;
  return v;
}
// Each line of the multi-line text becomes one entry; a final newline adds no empty entry.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace

bool EditCmsPreferences(Host& host, CmsProjectPreferences& p) {
  Form f;
  f.title = "CMS: Preferences";
  const CmsOptions& o = p.options;
  Group(f, "Get");
  Check(f, kGetLock, "Lock always", o.getLockAlways);
  Check(f, kGetQuiet, "No messages", o.getQuiet);
  Check(f, kGetOverwrite, "Overwrite existing files", o.getOverwrite);
  Group(f, "Put");
  Check(f, kPutLock, "Lock always", o.putLockAlways);
  Check(f, kPutQuiet, "No messages", o.putQuiet);
  Check(f, kPutKeep, "Keep source", o.putKeepSource);
  Group(f, "CMS files");
  Check(f, kReadOnly, "Read only", o.readOnly);
  Group(f, "Users names");
  Check(f, kCaseInsensitive, "Case unsensitive", o.usersCaseInsensitive);
  Group(f, "Locks");
  // Both radio buttons share group 1. Only Use is read back, as useLocks.
  f.Add({.id = kIgnoreLocks, .kind = FormControl::Radio, .text = "Ignore",
         .checked = !o.useLocks, .group = 1});
  f.Add({.id = kUseLocks, .kind = FormControl::Radio, .text = "Use", .checked = o.useLocks,
         .group = 1});
  Group(f, "General");
  Check(f, kUseCms, "Use the versioning system", p.useCms);
  Edit(f, kCmsDirectory, "Cms directory path", p.cmsDirectory);
  Buttons(f);
  // Cancel leaves p untouched; on OK the options are rebuilt from the form's check boxes.
  if (host.RunForm(f) != kIdOk) return false;
  CmsOptions n;
  n.getLockAlways = f.Checked(kGetLock);
  n.getQuiet = f.Checked(kGetQuiet);
  n.getOverwrite = f.Checked(kGetOverwrite);
  n.putLockAlways = f.Checked(kPutLock);
  n.putQuiet = f.Checked(kPutQuiet);
  n.putKeepSource = f.Checked(kPutKeep);
  n.readOnly = f.Checked(kReadOnly);
  n.usersCaseInsensitive = f.Checked(kCaseInsensitive);
  n.useLocks = f.Checked(kUseLocks);
  p.options = n;
  p.useCms = f.Checked(kUseCms);
  p.cmsDirectory = f.Value(kCmsDirectory);
  return true;
}

std::optional<PutRequest> AskPutRequest(Host& host, const std::string& file) {
  Form f;
  f.title = "Put";
  Edit(f, kFile, "File", file);
  Edit(f, kRevision, "Revision");
  f.Add({.id = kMessage, .kind = FormControl::MultiLineEdit, .text = "Log message",
         .maxLength = 4095});
  f.Add({.id = kDescription, .kind = FormControl::MultiLineEdit, .text = "Description"});
  Edit(f, kSymbol, "Symbolic name");
  Check(f, kLock, "Lock", false);
  Check(f, kKeep, "Keep working file", false);
  Check(f, kQuiet, "No messages", false);
  Check(f, kKeywords, "Use keyword values", false);
  Buttons(f);
  if (host.RunForm(f) != kIdOk) return std::nullopt;
  PutRequest r;
  r.file = f.Value(kFile);
  r.revision = f.Value(kRevision);
  r.message = Optional(f, kMessage);
  r.description = Optional(f, kDescription);
  r.symbol = f.Value(kSymbol);
  r.lock = f.Checked(kLock);
  r.keep = f.Checked(kKeep);
  r.quiet = f.Checked(kQuiet);
  r.useKeywords = f.Checked(kKeywords);
  return r;
}

std::optional<GetRequest> AskGetRequest(Host& host, const std::string& file) {
  Form f;
  f.title = "Get";
  Edit(f, kFile, "File", file);
  Edit(f, kRevision, "Revision");
  Edit(f, kYear, "Year");
  Edit(f, kMonth, "Month");
  Edit(f, kDay, "Day");
  Edit(f, kAuthor, "Author");
  Edit(f, kState, "State");
  Check(f, kLock, "Lock", false);
  Check(f, kUnlock, "Unlock", false);
  Check(f, kQuiet, "No messages", false);
  Check(f, kOverwrite, "Overwrite existing file", false);
  Buttons(f);
  GetRequest r;
  // The date fields are checked while the form is still open. DateLimit ends with CmsAbort on bad
  // input, which is caught here, and returning false refuses the OK press. A good press fills
  // r.date.
  f.onButton = [&host, &r](Form& form, int button) {
    // Buttons other than OK pass without any check.
    if (button != kIdOk) return true;
    CmsReport report(host);
    try {
      r.date = DateLimit(report, form.Value(kYear), form.Value(kMonth), form.Value(kDay));
    } catch (const CmsAbort&) {
      return false;
    }
    return true;
  };
  // r is captured by reference, so it already holds the date set in onButton; the other fields are
  // read here.
  if (host.RunForm(f) != kIdOk) return std::nullopt;
  r.file = f.Value(kFile);
  r.revision = f.Value(kRevision);
  r.author = Optional(f, kAuthor);
  r.state = Optional(f, kState);
  r.lock = f.Checked(kLock);
  r.unlock = f.Checked(kUnlock);
  r.quiet = f.Checked(kQuiet);
  r.skipOverwriteCheck = f.Checked(kOverwrite);
  return r;
}

std::optional<Release> AskRelease(CmsSession& session, const std::vector<std::string>& files) {
  Form f;
  f.title = "Put a release";
  Edit(f, kName, "Release name");
  f.Add({.id = kDescription, .kind = FormControl::MultiLineEdit, .text = "Description"});
  f.Add({.id = kContents, .kind = FormControl::List, .text = "Contents",
         .items = ReleaseContents(session, files)});
  Buttons(f);
  std::optional<Release> release;
  // MakeRelease gets the name, the description split into lines and the list's current items. OK
  // is accepted only when it yields a release, which is then returned.
  f.onButton = [&](Form& form, int button) {
    if (button != kIdOk) return true;
    release = MakeRelease(session, form.Value(kName), Lines(form.Value(kDescription)),
                          form.Find(kContents)->items);
    return release.has_value();
  };
  if (session.host.RunForm(f) != kIdOk) return std::nullopt;
  return release;
}

const Release* ChooseRelease(Host& host, const std::vector<Release>& releases) {
  if (releases.empty()) {
    InfoBox(host, "No releases defined");
    return nullptr;
  }
  Form f;
  f.title = "Choose a release";
  std::vector<std::string> names;
  // Rows follow the order of releases, each as "name  date  author", so a selected index maps
  // straight back into the vector.
  for (const auto& r : releases) names.push_back(r.name + "  " + r.date + "  " + r.author);
  f.Add({.id = kList, .kind = FormControl::List, .items = names, .selected = 0});
  f.Add({.id = kChoose, .kind = FormControl::Button, .text = "Choose"});
  f.Add({.id = kClose, .kind = FormControl::Button, .text = "Close"});
  // Close, or any other way out, returns no release.
  if (host.RunForm(f) != kChoose) return nullptr;
  const int i = f.Find(kList)->selected;
  // An index outside the vector, such as -1, gives nullptr. The pointer returned points into
  // releases and is valid only while that vector lives.
  if (i < 0 || i >= static_cast<int>(releases.size())) return nullptr;
  return &releases[static_cast<size_t>(i)];
}

int DeleteRevisionsDialog(CmsSession& session, const std::string& file) {
  const std::vector<std::string> revisions = StoredRevisions(session, file);
  // With no stored revisions, no dialog opens and 0 is returned.
  if (revisions.empty()) return 0;
  Form f;
  f.title = "CMS: Delete revisions";
  // Each check box's id is kFirstRevision plus its revision's index, which is how the OK handler
  // maps boxes back to revisions.
  for (size_t i = 0; i < revisions.size(); ++i)
    f.Add({.id = kFirstRevision + static_cast<int>(i), .kind = FormControl::Check,
           .text = revisions[i]});
  Buttons(f);
  std::vector<std::string> chosen;
  f.onButton = [&](Form& form, int button) {
    if (button != kIdOk) return true;
    // chosen is rebuilt on each OK press, so a refused press leaves no stale picks. OK with
    // nothing checked shows 4391 and is refused.
    chosen.clear();
    for (size_t i = 0; i < revisions.size(); ++i)
      if (form.Checked(kFirstRevision + static_cast<int>(i))) chosen.push_back(revisions[i]);
    if (chosen.empty()) ErrorBox(session.host, Text(4391));
    return !chosen.empty();
  };
  if (session.host.RunForm(f) != kIdOk) return 0;
  int deleted = 0;
  // The result sums what RunHeaderCommand returns for each chosen revision, taken in listed order.
  for (const auto& revision : chosen)
    deleted += RunHeaderCommand(session, {HeaderCommand::Kind::Delete, file, revision, ""});
  return deleted;
}

}  // namespace mirel
