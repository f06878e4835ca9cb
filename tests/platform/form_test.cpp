/*
 * Checks that ScriptedHost answers a form with scripts taken from its queue, one per button press.
 * A press the form's onButton refuses leaves the form open and takes the next script, and once the
 * queue is empty RunForm returns 0.
 */
#include "platform/form.h"

#include <gtest/gtest.h>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

// A "Go to line" style form whose OK refuses anything but a number.
Form LineForm(int& refusals) {
  Form f;
  f.title = "Go to line";
  f.Add({.id = 10, .kind = FormControl::Label, .text = "Line"});
  f.Add({.id = 11, .kind = FormControl::Edit, .maxLength = 6});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  // Refuses OK while the edit holds any non-digit; every other press, and OK with digits only,
  // closes the form.
  f.onButton = [&refusals](Form& form, int button) {
    if (button == kIdOk && form.Value(11).find_first_not_of("0123456789") != std::string::npos) {
      ++refusals;
      return false;
    }
    return true;
  };
  return f;
}

TEST(ScriptedForms, RefusedPressTakesTheNextScript) {
  ScriptedHost host;
  int refusals = 0;
  Form f = LineForm(refusals);
  // The first script enters "12x", which is refused and counted; the second enters "12", which is
  // accepted.
  host.forms.push_back([](Form& form) { form.Find(11)->value = "12x"; return kIdOk; });
  host.forms.push_back([](Form& form) { form.Find(11)->value = "12"; return kIdOk; });
  EXPECT_EQ(host.RunForm(f), kIdOk);
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(f.Value(11), "12");
  EXPECT_EQ(host.shown.back().kind, Shown::FormShown);
  EXPECT_EQ(host.RunForm(f), 0);  // no script: cancelled
}

}  // namespace
}  // namespace mirel
