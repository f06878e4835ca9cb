/*
 * Builds the Diff/Merge form from a DiffForm and reads it back into one. DiffMergeForm and
 * ReadDiffForm mirror each other, and a single Output file edit serves both the report and the
 * patch script, chosen by generatePatch. DiffMergeCommand chains them with RunDiffCommand.
 */
#include "diff/diff_form.h"

namespace mirel {
namespace {

// Makes one checkbox control; the options below use it for their boxes.
FormControl Check(int id, const char* text, bool checked) {
  return {.id = id, .kind = FormControl::Check, .text = text, .checked = checked};
}

}  // namespace

Form DiffMergeForm(const DiffForm& initial) {
  Form form;
  form.title = "Diff/Merge";
  // The label ids 10 to 12 lie below kDiffName1 (100), so they never clash with the ids
  // ReadDiffForm reads.
  form.Add({.id = 10, .kind = FormControl::Label, .text = "File 1"});
  form.Add({.id = kDiffName1, .kind = FormControl::Edit, .value = initial.name1});
  form.Add({.id = 11, .kind = FormControl::Label, .text = "File 2"});
  form.Add({.id = kDiffName2, .kind = FormControl::Edit, .value = initial.name2});
  const DiffOptions& o = initial.options;
  form.Add(Check(kDiffIgnoreSpaces, "Ignore spaces", o.ignoreSpaces));
  form.Add(Check(kDiffIgnoreCase, "Ignore case", o.ignoreCase));
  form.Add(Check(kDiffAssumeC, "Assume C syntax", o.assumeCSyntax));
  form.Add(Check(kDiffResultToFile, "Result to a file", o.resultToFile));
  form.Add(Check(kDiffPatch, "Generate a patch script", o.generatePatch));
  form.Add(Check(kDiffMerge, "Merge interactively", o.mergeInteractively));
  form.Add({.id = 12, .kind = FormControl::Label, .text = "Output file"});
  // One edit holds either name: the patch script when generatePatch is set, else the report.
  // ReadDiffForm puts it back the same way, so the other field is empty after reading. For
  // example, with the patch box checked and "x.pat" typed, output becomes "x.pat" and report
  // becomes "".
  form.Add({.id = kDiffOutput,
            .kind = FormControl::Edit,
            .value = o.generatePatch ? initial.output : initial.report});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  // The handler returns whether the form may close. Any button but OK always closes it. OK needs
  // both names, and also an output name when Result to a file or Generate a patch script is
  // checked.
  form.onButton = [](Form& f, int button) {
    if (button != kIdOk) return true;
    bool writes = f.Checked(kDiffResultToFile) || f.Checked(kDiffPatch);
    return !f.Value(kDiffName1).empty() && !f.Value(kDiffName2).empty() &&
           !(writes && f.Value(kDiffOutput).empty());
  };
  return form;
}

DiffForm ReadDiffForm(const Form& form) {
  DiffForm d;
  d.name1 = form.Value(kDiffName1);
  d.name2 = form.Value(kDiffName2);
  d.options.ignoreSpaces = form.Checked(kDiffIgnoreSpaces);
  d.options.ignoreCase = form.Checked(kDiffIgnoreCase);
  d.options.assumeCSyntax = form.Checked(kDiffAssumeC);
  d.options.resultToFile = form.Checked(kDiffResultToFile);
  d.options.generatePatch = form.Checked(kDiffPatch);
  d.options.mergeInteractively = form.Checked(kDiffMerge);
  (d.options.generatePatch ? d.output : d.report) = form.Value(kDiffOutput);
  return d;
}

DiffCommandOutcome DiffMergeCommand(Host& host, const DiffForm& initial,
                                    const std::string& workingDir,
                                    const CSyntaxNormaliser& normalise) {
  Form form = DiffMergeForm(initial);
  // A default outcome has action Refused and result kIdentical.
  if (host.RunForm(form) != kIdOk) return {};
  return RunDiffCommand(host, ReadDiffForm(form), workingDir, normalise);
}

}  // namespace mirel
