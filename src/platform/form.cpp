/*
 * Looks up a form's controls by id with a linear scan that returns the first match, and runs its
 * button handler; Value and Checked give empty or false for unknown ids.
 */
#include "platform/form.h"

namespace mirel {

FormControl* Form::Find(int id) {
  for (auto& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

const FormControl* Form::Find(int id) const {
  for (const auto& c : controls)
    if (c.id == id) return &c;
  return nullptr;
}

// The returned reference can be invalidated by a later Add, since push_back may reallocate.
FormControl& Form::Add(FormControl control) {
  controls.push_back(std::move(control));
  return controls.back();
}

std::string Form::Value(int id) const {
  const FormControl* c = Find(id);
  return c ? c->value : std::string();
}

bool Form::Checked(int id) const {
  const FormControl* c = Find(id);
  return c && c->checked;
}

// Without onButton every button closes the form.
bool Form::Press(int button) { return !onButton || onButton(*this, button); }

}  // namespace mirel
