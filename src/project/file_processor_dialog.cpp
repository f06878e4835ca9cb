/*
 * Shows a form with the file's full path and two fields, a command line and an output file, filled
 * in from the file's existing rule when it has one. On OK it overwrites that rule, or appends a
 * new rule to the project, and marks the project changed. A file name without "/" is taken in the
 * project's SourcesDir.
 */
#include "project/file_processor_dialog.h"

#include "platform/form.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {
constexpr int kInputId = 10, kCommandId = 11, kOutputId = 12;
}

int AskFileProcessor(Projects& projects, ProjectRecord& project, const std::string& file) {
  std::string input = file.find('/') == std::string::npos ? JoinPath(project.SourcesDir, file) : file;
  FileProcessor* existing = FindFileProcessor(project, file);
  Form form;
  form.title = "File processor";
  form.Add({.id = kInputId, .kind = FormControl::Label, .text = input});
  form.Add({.id = kCommandId, .kind = FormControl::Edit, .text = "Command line for this file",
            .value = existing ? existing->command : ""});
  form.Add({.id = kOutputId, .kind = FormControl::Edit, .text = "Output file produced",
            .value = existing ? existing->output : ""});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  Host& host = projects.host;
  // Returning false keeps the form open, so OK with either field empty shows message 438 and lets
  // the user complete it; every other button closes the form.
  form.onButton = [&host](Form& f, int button) {
    if (button != kIdOk) return true;
    if (f.Value(kCommandId).empty() || f.Value(kOutputId).empty()) {
      ErrorBox(host, 438);
      return false;
    }
    return true;
  };
  if (host.RunForm(form) != kIdOk) return 0;
  FileProcessor rule{input, form.Value(kCommandId), form.Value(kOutputId)};
  if (existing) *existing = rule;
  else project.fileProcessors.push_back(rule);
  project.changed = 1;
  return 1;
}

}  // namespace mirel
