/*
 * Shows CMS comparisons in forms. RunChanges builds a form with both sides of a diff browser. On
 * each button it steps through the changes or the revisions, then redraws through ShowCurrent. The
 * browser getter is called again after every step, because a revision step may replace the browser
 * or leave none. ShowFunctionHistory lists a function's versions; for the chosen one, it writes
 * that version and the one before it to temporary files, compares them in the same form and
 * deletes the files afterwards.
 */
#include "ide/cms_browser.h"

#include <unistd.h>

#include <filesystem>
#include <functional>

#include "cms/cms_function_history.h"
#include "cms/cms_revision_diff.h"
#include "diff/diff_browser.h"
#include "diff/text_lines.h"
#include "platform/form.h"
#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/temp_files.h"

namespace mirel {

using namespace cms_browser;

namespace {

// The browser a form shows; it may change under the form (Rev++, Rev--) or be none (the two
// texts are identical).
using BrowserOf = std::function<DiffBrowser*()>;

void ShowCurrent(Form& f, DiffBrowser* browser, const std::string& title) {
  f.Find(kTitle)->text = title;
  if (!browser) {
    // With no browser, the panel shows catalogue text 4052 and both headings and sides are
    // emptied, so nothing of the earlier pair stays visible.
    f.Find(kPanel)->text = Text(4052);
    for (int id : {kHeading1, kHeading2}) f.Find(id)->text.clear();
    for (int id : {kSide1, kSide2}) f.Find(id)->items.clear();
    return;
  }
  f.Find(kPanel)->text = browser->Panel();
  const BrowserSide one = browser->Side1(), two = browser->Side2();
  // The sides were built from temporary files: their headings keep only what follows the name.
  auto heading = [](const std::string& h, const char* side) {
    // A heading "name: rest" becomes "Left: rest", and a heading without ": " is kept whole after
    // the side prefix.
    const size_t colon = h.find(": ");
    return std::string(side) + (colon == std::string::npos ? h : h.substr(colon + 2));
  };
  f.Find(kHeading1)->text = heading(one.heading, "Left: ");
  f.Find(kSide1)->items = one.lines;
  f.Find(kHeading2)->text = heading(two.heading, "Right: ");
  f.Find(kSide2)->items = two.lines;
}

Form ChangesForm(bool withRevisions) {
  Form f;
  f.Add({.id = kTitle, .kind = FormControl::Label});
  f.Add({.id = kPanel, .kind = FormControl::Label});
  f.Add({.id = kHeading1, .kind = FormControl::Label});
  f.Add({.id = kSide1, .kind = FormControl::List});
  f.Add({.id = kHeading2, .kind = FormControl::Label});
  f.Add({.id = kSide2, .kind = FormControl::List});
  f.Add({.id = kPreviousChange, .kind = FormControl::Button, .text = "Previous"});
  f.Add({.id = kNextChange, .kind = FormControl::Button, .text = "Next"});
  if (withRevisions) {
    f.Add({.id = kPreviousRevision, .kind = FormControl::Button, .text = "Rev--"});
    f.Add({.id = kNextRevision, .kind = FormControl::Button, .text = "Rev++"});
  }
  f.Add({.id = kClose, .kind = FormControl::Button, .text = "Close"});
  return f;
}

void RunChanges(Host& host, const BrowserOf& browser, const std::function<std::string()>& title,
                const std::function<bool(int button)>& stepRevision) {
  // Rev-- and Rev++ are added only when a revision step is given; the function history passes
  // none.
  Form f = ChangesForm(static_cast<bool>(stepRevision));
  f.title = title();
  ShowCurrent(f, browser(), title());
  // RunForm runs inside RunChanges, so the references this handler captures stay valid while it
  // can be called.
  f.onButton = [&](Form& form, int button) {
    // Close and Cancel end the form; every other button keeps it open.
    if (button == kClose || button == kIdCancel) return true;
    DiffBrowser* b = browser();
    if (button == kNextChange && b) b->Next(host);
    else if (button == kPreviousChange && b) b->Previous(host);
    else if (stepRevision) stepRevision(button);
    ShowCurrent(form, browser(), title());
    return false;
  };
  host.RunForm(f);
}

std::string TempText(TempFiles& temps, const std::string& text) {
  // mkstemp replaces the trailing XXXXXX with a unique suffix and creates the file, so two calls
  // never share a name.
  std::string name = (std::filesystem::temp_directory_path() / "mirelfnXXXXXX").string();
  const int fd = mkstemp(name.data());
  if (fd < 0) return "";
  close(fd);
  // The file is registered before it is written, so a failed write still leaves it to be deleted.
  // The empty result then makes the caller skip the comparison.
  temps.Register(name);
  return WriteFileBytes(name, text) ? name : "";
}

}  // namespace

void ShowRevisionChanges(Host& host, RevisionDiff& diff) {
  RunChanges(
      host, [&] { return diff.browser(); }, [&] { return diff.Title(); },
      [&](int button) {
        if (button == kNextRevision) diff.NextRevision();
        else if (button == kPreviousRevision) diff.PreviousRevision();
        return true;
      });
}

void ShowFunctionHistory(Host& host, const std::string& function,
                         const std::vector<FunctionVersion>& versions) {
  Form f;
  f.title = "Get all revisions";
  f.Add({.id = kTitle, .kind = FormControl::Label, .text = function});
  std::vector<std::string> items;
  for (const auto& v : versions) items.push_back(v.revision);
  f.Add({.id = kVersions, .kind = FormControl::List, .items = items,
         .selected = versions.empty() ? -1 : static_cast<int>(versions.size()) - 1});
  f.Add({.id = kCompare, .kind = FormControl::Button, .text = "Diff"});
  f.Add({.id = kClose, .kind = FormControl::Button, .text = "Close"});
  auto compare = [&](Form& form) {
    const int i = form.Find(kVersions)->selected;
    // The first version has nothing before it, so index 0 and no selection both show error 127.
    if (i < 1 || i >= static_cast<int>(versions.size())) {
      ErrorBox(host, Text(127));
      return;
    }
    const FunctionVersion& older = versions[static_cast<size_t>(i) - 1];
    const FunctionVersion& newer = versions[static_cast<size_t>(i)];
    // This TempFiles holds only the two files of this comparison. DeleteAll removes them once the
    // changes form closes, whether or not a browser opened.
    TempFiles temps;
    DiffRequest request;
    request.file1 = TempText(temps, older.text);
    request.file2 = TempText(temps, newer.text);
    request.options.changeList = true;
    request.options.ignoreSpaces = true;
    if (!request.file1.empty() && !request.file2.empty()) {
      std::unique_ptr<DiffBrowser> browser = OpenDiffBrowser(host, request);
      if (browser)
        RunChanges(host, [&] { return browser.get(); },
                   [&] { return FunctionDiffTitle(older, newer); }, {});
    }
    temps.DeleteAll();
  };
  f.onButton = [&](Form& form, int button) {
    if (button != kCompare) return true;
    compare(form);
    return false;
  };
  f.onDoubleClick = [&](Form& form, int) { compare(form); };
  host.RunForm(f);
}

}  // namespace mirel
