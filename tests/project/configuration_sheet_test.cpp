/*
 * Tests the configuration sheet through scripted forms. A cancelled sheet leaves the project
 * record exactly as it was, an accepted one stores the chosen settings and regenerates the
 * makefile, and an accepted sheet with nothing changed asks no question.
 */
#include "project/configuration_sheet.h"

#include "project_fixture.h"
#include "shell/catalogue.h"

namespace mirel {
namespace {

using ConfigurationSheetTest = ProjectTest;

// Finds the control with the given caption. When none has it, the test failure is recorded and the
// first control is returned so the script can go on.
FormControl& Labelled(Form& form, const std::string& text) {
  for (auto& c : form.controls)
    if (c.text == text) return c;
  ADD_FAILURE() << "no control " << text;
  return form.controls.front();
}

TEST_F(ConfigurationSheetTest, ADllLosesTheStackTraceLevelsAndTheMakefileIsRebuilt) {
  ProjectRecord& r = Demo({"main.c"}, kConsoleApplication | kStackTraceLines);
  ProjectRecord before = r;
  host.forms.push_back([](Form& f) {
    Labelled(f, "Defines").value = "LOST";
    return kIdCancel;
  });
  EXPECT_EQ(RunConfigurationSheet(*projects, r, true), 0);
  EXPECT_EQ(r, before);

  host.forms.push_back([](Form& f) {
    for (const char* type : {"Windows appl", "Console appl.", "DLL", "Static library"})
      Labelled(f, type).checked = std::string(type) == "DLL";
    // onChange is called by hand, as the form would on a click. Choosing DLL is what disables and
    // clears the -g4 box.
    f.onChange(f, Labelled(f, "DLL").id);
    FormControl& g4 = Labelled(f, "Run time stack trace and line number support (-g4)");
    EXPECT_FALSE(g4.enabled);
    EXPECT_FALSE(g4.checked);
    EXPECT_TRUE(Labelled(f, "Generate debug info").checked);
    Labelled(f, "Structure alignment").selected = 3;
    Labelled(f, "Libraries").value = "user32.lib";
    return kIdOk;
  });
  // One Yes is queued for the question the sheet asks after a change; that question shows up among
  // the recorded messages.
  host.answers = {Answer::Yes};
  ASSERT_EQ(RunConfigurationSheet(*projects, r, true), 1);
  // The alignment choice at index 3 is stored as kAlign4 and written into the regenerated makefile
  // as -Zp4.
  EXPECT_EQ(r.CompilerFlags, kDll | kDebugInfo | kAlign4);
  EXPECT_EQ(r.Libraries, "user32.lib");
  EXPECT_EQ(r.changed, 0);
  EXPECT_EQ(host.Messages(), std::vector<std::string>{Text(1156)});
  EXPECT_NE(Makefile().find("-Zp4"), std::string::npos);

  // Nothing changed: nothing asked.
  host.Clear();
  host.forms.push_back([](Form&) { return kIdOk; });
  ASSERT_EQ(RunConfigurationSheet(*projects, r, true), 1);
  EXPECT_TRUE(host.Messages().empty());
}

}  // namespace
}  // namespace mirel
