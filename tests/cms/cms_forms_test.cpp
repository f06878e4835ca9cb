// The CMS dialogs driven as a person drives them.
#include <gtest/gtest.h>

#include <filesystem>

#include "cms/cms_forms.h"
#include "cms/cms_session.h"
#include "diff/text_lines.h"
#include "platform/form.h"
#include "platform/scripted_host.h"
#include "shell/catalogue.h"

namespace fs = std::filesystem;

namespace mirel {
namespace {

using namespace cms_form;

// Writes into the field that Find returns for id, so id must name a field of the form; the int it
// returns is always 0.
int Set(Form& f, int id, const std::string& value) {
  f.Find(id)->value = value;
  return 0;
}
void Tick(Form& f, int id, bool on = true) { f.Find(id)->checked = on; }

TEST(CmsForms, PreferencesComeBackAsTicked) {
  ScriptedHost host;
  CmsProjectPreferences p;
  p.cmsDirectory = "/p/CMS";
  // Each pushed handler answers one dialog in turn: it may check or fill the form, and what it
  // returns is taken as the button pressed.
  host.forms.push_back([](Form& f) {
    EXPECT_EQ(f.title, "CMS: Preferences");
    EXPECT_TRUE(f.Checked(kPutKeep));  // the defaults
    EXPECT_TRUE(f.Checked(kUseLocks));
    Tick(f, kGetQuiet);
    Tick(f, kPutKeep, false);
    Tick(f, kUseLocks, false);
    Tick(f, kIgnoreLocks);
    Set(f, kCmsDirectory, "/q/CMS");
    return kIdOk;
  });
  // OK copies the form back into p: each tick goes into options and the edited directory into
  // cmsDirectory.
  ASSERT_TRUE(EditCmsPreferences(host, p));
  EXPECT_TRUE(p.options.getQuiet);
  EXPECT_FALSE(p.options.putKeepSource);
  EXPECT_FALSE(p.options.useLocks);
  EXPECT_EQ(p.cmsDirectory, "/q/CMS");
  // The project keeps them as option words; the round trip loses nothing.
  const CmsOptions back = CmsOptions::FromWords(p.options.ToWords());
  EXPECT_EQ(back.ToWords().put, p.options.ToWords().put);
  EXPECT_FALSE(back.putKeepSource);
  // Empty words give the default of keeping the source, the same default the dialog shows ticked.
  EXPECT_TRUE(CmsOptions::FromWords({}).putKeepSource);
}

// The first OK carries a year that is not a number, so message 217 shows the date built as
// year.01.01 and the dialog goes to the second handler.
TEST(CmsForms, AGetWithABadDateStaysOpen) {
  ScriptedHost host;
  host.forms.push_back([](Form& f) {
    Set(f, kYear, "20x4");
    return kIdOk;
  });
  host.forms.push_back([](Form& f) {
    Set(f, kYear, "2024");
    Set(f, kMonth, "2");
    Set(f, kRevision, "1.3");
    Tick(f, kLock);
    return kIdOk;
  });
  auto r = AskGetRequest(host, "main.c");
  ASSERT_TRUE(r);
  EXPECT_EQ(host.Messages().front(), FormatText(217, "20x4.01.01"));
  // Month 2 is kept as typed, the unset day becomes 01 and the time 0.0.0, giving 2024.2.01.0.0.0.
  EXPECT_EQ(r->date, "2024.2.01.0.0.0");
  EXPECT_EQ(r->revision, "1.3");
  EXPECT_TRUE(r->lock);
  EXPECT_EQ(r->file, "main.c");
}

TEST(CmsForms, ReleasesAndDeletions) {
  const fs::path dir = fs::temp_directory_path() / ("cmsforms_" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "CMS");
  ScriptedHost host;
  CmsSession s(host);
  s.cmsDirectory = (dir / "CMS").string();
  s.user = "joe";
  int second = 0;
  // Each call gives a date one second later, so the three puts below get rising dates and become
  // 1.1, 1.2 and 1.3.
  s.now = [&] { return "2024.1.1.0.0." + std::to_string(++second); };
  const std::string file = (dir / "a.c").string();
  for (const char* text : {"1\n", "1\n2\n", "1\n2\n3\n"}) {
    WriteFileBytes(file, text);
    PutRequest r;
    r.file = file;
    r.quiet = true;
    ASSERT_TRUE(CmsPut(s, r));
  }
  host.forms.push_back([](Form&) { return kIdOk; });  // no name: 224, stays open
  host.forms.push_back([](Form& f) {
    Set(f, kName, "R1");
    Set(f, kDescription, "first\nrelease");
    return kIdOk;
  });
  auto release = AskRelease(s, {file});
  ASSERT_TRUE(release);
  EXPECT_EQ(release->description, (std::vector<std::string>{"first", "release"}));
  // Each release entry is the file path, a comma and its head revision, here 1.3.
  EXPECT_EQ(release->files, std::vector<std::string>{file + ",1.3"});
  // An empty list needs no dialog: nullptr comes back and the message says why.
  EXPECT_EQ(ChooseRelease(host, {}), nullptr);
  EXPECT_EQ(host.Messages().back(), "No releases defined");
  const std::vector<Release> list{*release};
  host.forms.push_back([](Form&) { return kChoose; });
  // The pointer returned points into the given list, so it is compared by address.
  EXPECT_EQ(ChooseRelease(host, list), &list[0]);

  host.forms.push_back([](Form&) { return kIdOk; });  // nothing ticked: 4391
  host.forms.push_back([](Form& f) {
    // Revision boxes take ids counting up from kFirstRevision; the second of them shows 1.2.
    EXPECT_EQ(f.Find(kFirstRevision + 1)->text, "1.2");
    Tick(f, kFirstRevision + 1);
    return kIdOk;
  });
  // After the empty OK has shown message 4391, one ticked revision makes the dialog return 1.
  EXPECT_EQ(DeleteRevisionsDialog(s, file), 1);
  EXPECT_NE(std::find(host.Messages().begin(), host.Messages().end(), Text(4391)),
            host.Messages().end());
  fs::remove_all(dir);
}

}  // namespace
}  // namespace mirel
