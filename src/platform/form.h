#pragma once
// Dialogs as data. The core describes a form (controls with ids, their values, the handlers of
// the events it cares about) and the host shows it modally; all validation lives in the
// handlers, so a test drives a form exactly as a person does: fill fields, press a button.
#include <functional>
#include <string>
#include <vector>

namespace mirel {

struct FormControl {
  enum Kind { Label, Edit, MultiLineEdit, Check, Radio, List, Combo, Button };
  int id = 0;
  Kind kind = Label;
  std::string text;                // label, caption of a check box, radio button or button
  std::string value;               // text of an edit field or combo box
  bool checked = false;            // check box, radio button
  int group = 0;                   // radio buttons of one group share it
  std::vector<std::string> items;  // list and combo box entries
  int selected = -1;               // list and combo box selection
  int maxLength = 0;               // edit fields: 0 is no limit
  bool enabled = true;
  std::string page;                // property sheets: the tab the control is on
  int caret = 0;                   // edit fields: where the caret (the selection's start) is
};

struct Form {
  std::string title;
  std::vector<FormControl> controls;
  // A button was pressed: true closes the form with that button as its result.
  // Without a handler every button closes the form.
  std::function<bool(Form&, int button)> onButton;
  // A field lost the focus, a selection or check changed.
  std::function<void(Form&, int control)> onChange;
  std::function<void(Form&, int control)> onDoubleClick;

  FormControl* Find(int id);
  const FormControl* Find(int id) const;
  FormControl& Add(FormControl control);
  // The value of an edit field or combo box ("" when the id is unknown).
  std::string Value(int id) const;
  bool Checked(int id) const;
  // Runs the button handler; true when the form closes.
  bool Press(int button);
};

// Ids used by most forms.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;

}  // namespace mirel
