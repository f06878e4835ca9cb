/*
 * Builds the find-in-files dialog from a FindRequest and its dialog context, validates the input
 * when Search is pressed, and copies the form back into the request only when Search closed it.
 * The onButton hook runs while the form is still open and may rewrite the directory field, so the
 * values read after RunForm are the trimmed ones.
 */
#include "language/find_in_files_form.h"

#include "platform/paths.h"
#include "shell/messages.h"

namespace mirel {

namespace {

FormControl Field(int id, const std::string& value) { return {.id = id, .kind = FormControl::Edit, .value = value}; }

FormControl Check(int id, const char* text, bool checked) {
  FormControl c{.id = id, .kind = FormControl::Check, .text = text};
  c.checked = checked;
  return c;
}

// Strips every trailing slash or backslash but keeps a lone one: "src\/" gives "src", and "/"
// stays "/".
std::string WithoutTrailingSeparator(std::string dir) {
  while (dir.size() > 1 && (dir.back() == '/' || dir.back() == '\\')) dir.pop_back();
  return dir;
}

}  // namespace

bool RunFindInFilesForm(Host& host, FindRequest& request, const FindInFilesDialog& dialog) {
  Form form;
  form.title = "Search";
  form.Add({.id = 20, .kind = FormControl::Label, .text = "Expression to search for:"});
  // A proposed word (the word at the caret) wins over the previous expression.
  form.Add(Field(kGrepExpressionId, dialog.proposed.empty() ? request.expression : dialog.proposed));
  form.Add({.id = 21, .kind = FormControl::Label, .text = "File mask: (for instance *.c)"});
  form.Add(Field(kGrepMaskId, request.masks.empty() ? "*.c *.h" : request.masks));
  form.Add({.id = 22, .kind = FormControl::Label, .text = "Search in directory:"});
  form.Add(Field(kGrepDirectoryId, request.directory.empty() ? dialog.currentDirectory : request.directory));
  // The box shows the inverse of kGrepCaseSensitive, and the inversion is undone when the options
  // are rebuilt after the form closes.
  form.Add(Check(kGrepIgnoreCaseId, "Ignore case", !request.Has(kGrepCaseSensitive)));
  form.Add(Check(kGrepRegexId, "Regular expression", request.Has(kGrepRegex)));
  form.Add(Check(kGrepWholeWordsId, "Whole words", request.Has(kGrepWholeWords)));
  form.Add(Check(kGrepSeveralId, "Multiple (several expr)", request.Has(kGrepSeveralWords)));
  form.Add(Check(kGrepSubdirectoriesId, "Include subdirectories", request.subdirectories));
  form.Add({.id = kGrepSearchId, .kind = FormControl::Button, .text = "Search"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  // After an error the hook returns false, which keeps the form open; buttons other than Search
  // close it.
  form.onButton = [&](Form& f, int button) {
    if (button != kGrepSearchId) return true;
    // A mask of only blanks and tabs counts as empty, since the walk would split it into no masks
    // at all.
    if (f.Value(kGrepMaskId).find_first_not_of(" \t") == std::string::npos) {
      ErrorBox(host, 1220);
      return false;
    }
    if (f.Value(kGrepExpressionId).empty()) {
      ErrorBox(host, 1214);
      return false;
    }
    std::string dir = WithoutTrailingSeparator(f.Value(kGrepDirectoryId));
    // The trimmed directory is written back into the form, so it is what gets read after the form
    // closes.
    f.Find(kGrepDirectoryId)->value = dir;
    // An empty directory, or one equal to the current directory in any case, is not checked; an
    // empty one later falls back to currentDirectory.
    if (!dir.empty() && !EqualNoCase(dir, dialog.currentDirectory) && dialog.checkDirectory &&
        !dialog.checkDirectory(dir))
      return false;
    return true;
  };
  if (host.RunForm(form) != kGrepSearchId) return false;
  request.expression = form.Value(kGrepExpressionId);
  request.masks = form.Value(kGrepMaskId);
  std::string dir = form.Value(kGrepDirectoryId);
  request.directory = dir.empty() ? dialog.currentDirectory : dir;
  // The options are rebuilt from the four boxes alone, so any other bit that request.options
  // carried is cleared.
  std::uint16_t options = 0;
  if (!form.Checked(kGrepIgnoreCaseId)) options |= kGrepCaseSensitive;
  if (form.Checked(kGrepRegexId)) options |= kGrepRegex;
  if (form.Checked(kGrepWholeWordsId)) options |= kGrepWholeWords;
  if (form.Checked(kGrepSeveralId)) options |= kGrepSeveralWords;
  request.options = options;
  request.subdirectories = form.Checked(kGrepSubdirectoriesId);
  return true;
}

}  // namespace mirel
