// The macro form over the host.
#include "editor/macros_form.h"

#include <cctype>

#include "platform/form.h"

namespace mirel {

namespace {

// Bytes above 127 are refused even where the locale counts them as letters.
bool IsLetter(const std::string& s) {
  return s.size() == 1 && std::isalpha(static_cast<unsigned char>(s[0])) &&
         static_cast<unsigned char>(s[0]) < 128;
}

}  // namespace

bool RunMacroForm(Host& host, MacroList& macros) {
  using namespace macroform;
  // All edits go to this copy, so Cancel leaves the caller's list untouched.
  MacroList working = macros;
  Form form;
  form.title = "Macros";
  form.Add({.id = 200, .kind = FormControl::Label, .text = "Key"});
  form.Add({.id = Key, .kind = FormControl::Edit, .maxLength = 1});
  form.Add({.id = 205, .kind = FormControl::Label, .text = "Text"});
  form.Add({.id = Text, .kind = FormControl::MultiLineEdit});
  form.Add({.id = Add, .kind = FormControl::Button, .text = "&Add"});
  form.Add({.id = Delete, .kind = FormControl::Button, .text = "&Delete"});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});

  // Only a letter stays in the key field; choosing one shows its macro.
  auto keyChosen = [&](Form& f) {
    FormControl& key = *f.Find(Key);
    // An empty key field is no error: nothing happens and there is no beep.
    if (key.value.empty()) return false;
    if (!IsLetter(key.value)) {
      host.Beep();
      key.value.clear();
      return false;
    }
    return true;
  };
  form.onChange = [&](Form& f, int id) {
    if (id != Key || !keyChosen(f)) return;
    const Macro* macro = working.Find(f.Value(Key)[0]);
    // A letter without a macro clears the text field and puts its caret at 0.
    f.Find(Text)->value = macro ? macro->text : "";
    f.Find(Text)->caret = macro ? macro->position : 0;
  };
  form.onButton = [&](Form& f, int button) {
    // Buttons other than Add and Delete (OK, Cancel) return true and close the form; Add and
    // Delete return false and keep it open.
    if (button != Add && button != Delete) return true;
    if (!keyChosen(f)) return false;
    const char letter = f.Value(Key)[0];
    FormControl& text = *f.Find(Text);
    if (button == Add) {
      // The text field's caret becomes the macro's position, where the caret ends inside the typed
      // text.
      working.Define(letter, text.value, text.caret);
    } else {
      working.Remove(letter);
      text.value.clear();
    }
    return false;
  };
  // Only OK moves the working copy into the caller's list.
  if (host.RunForm(form) != kIdOk) return false;
  macros = std::move(working);
  return true;
}

}  // namespace mirel
