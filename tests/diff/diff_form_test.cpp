/*
 * Checks the diff and merge form. Values read back by ReadDiffForm match those DiffMergeForm was
 * built from. A filled form makes DiffMergeCommand run the comparison it asks for, and an
 * unanswered form refuses the command.
 */
#include "diff/diff_form.h"

#include <gtest/gtest.h>

#include "platform/scripted_host.h"
#include "temp_dir.h"

namespace mirel {
namespace {

TEST(DiffMergeForm, FilledFormRunsTheComparisonItAsksFor) {
  TempDir dir;
  std::string one = dir.Write("one.c", "a\n"), two = dir.Write("two.c", "b\n");
  ScriptedHost host;
  // A report without a file to write it to is refused; the second try names one.
  host.forms.push_back([&](Form& f) {
    f.Find(kDiffName1)->value = one;
    f.Find(kDiffName2)->value = two;
    f.Find(kDiffResultToFile)->checked = true;
    return kIdOk;
  });
  // The form comes back after the refusal with the earlier names and box kept, so this answer only
  // adds the output file.
  host.forms.push_back([&](Form& f) {
    f.Find(kDiffOutput)->value = dir.File("report");
    return kIdOk;
  });
  DiffCommandOutcome out = DiffMergeCommand(host, {}, dir.Path(), {});
  EXPECT_EQ(out.action, DiffAction::Report);
  EXPECT_EQ(out.result, kDifferent);
  EXPECT_EQ(dir.Read("report").rfind("Mirel-Diff ", 0), 0u);
}

TEST(DiffMergeForm, StartsFromTheLastChoicesAndCancelDoesNothing) {
  DiffForm last;
  last.name1 = "x.c";
  last.name2 = "y.c";
  last.options.ignoreCase = true;
  last.options.generatePatch = true;
  last.output = "p.dif";
  Form form = DiffMergeForm(last);
  DiffForm read = ReadDiffForm(form);
  EXPECT_EQ(read.name1, "x.c");
  EXPECT_EQ(read.name2, "y.c");
  EXPECT_TRUE(read.options.ignoreCase);
  EXPECT_FALSE(read.options.ignoreSpaces);
  EXPECT_TRUE(read.options.generatePatch);
  EXPECT_EQ(read.output, "p.dif");
  ScriptedHost host;
  // No form is queued, so the command is refused without showing any message.
  EXPECT_EQ(DiffMergeCommand(host, last, "/", {}).action, DiffAction::Refused);
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace mirel
