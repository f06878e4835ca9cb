/*
 * Tests the Qt dialog built from a Form. The dialog turns each control into a widget, and
 * Widget(id) finds it. Form handlers run as the user edits and presses buttons: onChange may
 * rewrite other fields, and onButton decides whether a button closes the dialog. On close, Run
 * returns the button's id and writes the values back into the Form. Further tests cover labels
 * taken from a field's text, replacing the first field's selected text by typing, minimum widths
 * that fit the whole text, and a tall form kept within the screen.
 */
#include "gui/form_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "gui_test_app.h"

namespace mirel {
namespace {

TEST(FormDialog, HandlersDecideAndValuesFlowBothWays) {
  TestApp();
  Form f;
  f.title = "Go to line";
  f.Add({.id = 10, .kind = FormControl::Label, .text = "Line"});
  f.Add({.id = 11, .kind = FormControl::Edit, .value = "1"});
  f.Add({.id = 12, .kind = FormControl::List, .items = {"a", "b"}, .selected = 0});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  int changes = 0;
  // Choosing in list 12 copies the chosen item into field 11, and each change is counted.
  f.onChange = [&](Form& form, int id) {
    if (id == 12) form.Find(11)->value = form.Find(12)->items[form.Find(12)->selected];
    ++changes;
  };
  // The OK button closes the dialog only when field 11 holds "b"; otherwise it stays open.
  f.onButton = [](Form& form, int) { return form.Value(11) == "b"; };
  FormDialog dialog(f, nullptr);
  auto* edit = static_cast<QLineEdit*>(dialog.Widget(11));
  auto* list = static_cast<QListWidget*>(dialog.Widget(12));
  auto* ok = static_cast<QPushButton*>(dialog.Widget(kIdOk));
  EXPECT_EQ(edit->text(), "1");
  // Run blocks in its own event loop, so the clicks are queued to run inside it.
  QTimer::singleShot(0, [&] {
    ok->click();  // refused: "1" is not "b"
    EXPECT_TRUE(dialog.isVisible());
    list->setCurrentRow(1);  // the handler puts "b" in the field
    EXPECT_EQ(edit->text(), "b");
    ok->click();
  });
  // Run returns the id of the accepted button, and the Form now holds the value typed into the
  // dialog.
  EXPECT_EQ(dialog.Run(), kIdOk);
  EXPECT_EQ(f.Value(11), "b");
  EXPECT_GE(changes, 1);
}

TEST(FormDialog, AFieldWithoutALabelControlIsLabelledByItsText) {
  TestApp();
  Form f;
  f.Add({.id = 11, .kind = FormControl::Edit, .text = "Revision"});
  f.Add({.id = 12, .kind = FormControl::Check, .text = "Lock"});
  FormDialog dialog(f, nullptr);
  auto* layout = dialog.findChild<QFormLayout*>();
  ASSERT_NE(layout, nullptr);
  // With no label control, the field's own text becomes its label in the form layout.
  auto* label = qobject_cast<QLabel*>(layout->labelForField(dialog.Widget(11)));
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text(), "Revision");
  // A check box carries its caption itself.
  EXPECT_EQ(layout->labelForField(dialog.Widget(12)), nullptr);
}

// The caret line offered by "Line": typing a number replaces it rather than adding to it.
TEST(FormDialog, TypingReplacesAFieldsFirstText) {
  TestApp();
  Form f;
  f.Add({.id = 11, .kind = FormControl::Edit, .value = "12"});
  FormDialog dialog(f, nullptr);
  auto* edit = static_cast<QLineEdit*>(dialog.Widget(11));
  // The first field's text starts selected, so the typed 7 replaces 12.
  QTest::keyClicks(edit, "7");
  EXPECT_EQ(edit->text(), "7");
}

TEST(FormDialog, FieldsShowTheirWholeTextAndATallFormScrollsWithinTheScreen) {
  TestApp();
  const std::string path = "/home/someone/projects/app/src/module_file.c";
  Form f;
  f.Add({.id = 11, .kind = FormControl::Edit, .text = "File", .value = path});
  f.Add({.id = 12, .kind = FormControl::Edit, .text = "Revision", .value = "1.2"});
  FormDialog dialog(f, nullptr);
  auto* file = static_cast<QLineEdit*>(dialog.Widget(11));
  // The minimum width must fit the whole path in the field's font, so no part is cut off.
  EXPECT_GE(file->minimumWidth(), file->fontMetrics().horizontalAdvance(QString::fromStdString(path)));
  EXPECT_TRUE(file->hasSelectedText());  // the first field only: the others are not drawn selected
  EXPECT_FALSE(static_cast<QLineEdit*>(dialog.Widget(12))->hasSelectedText());

  Form tall;
  // Eighty fields are far taller than any screen.
  for (int id = 10; id < 90; ++id) tall.Add({.id = id, .kind = FormControl::Edit, .text = "Field"});
  FormDialog scrolled(tall, nullptr);
  const QRect screen = scrolled.screen()->availableGeometry();
  // The dialog is capped at the screen's available height and scrolls its fields, but it still
  // uses more than half of that height.
  EXPECT_LE(scrolled.height(), screen.height());
  EXPECT_GT(scrolled.height(), screen.height() / 2);
}

}  // namespace
}  // namespace mirel
