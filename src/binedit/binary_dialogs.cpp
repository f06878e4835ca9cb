/*
 * Runs the binary editor's dialogs through the host. Each dialog builds a Form of numbered
 * controls and returns whether it closed with OK. The dialogs that take input read, check and
 * apply it inside the form's onButton callback, so the view changes while RunForm is still
 * running, and a false return marks the input as not taken. Search instead uses a plain text
 * prompt and keeps the last text in the caller's string for the next search.
 */
#include "binedit/binary_dialogs.h"

#include <cstdlib>

#include "binedit/number_input.h"
#include "shell/messages.h"

namespace mirel {

bool AskGoTo(Host& host, BinaryView& view) {
  Form f;
  f.title = "Goto";
  f.Add({.id = 10, .kind = FormControl::Label, .text = "Offset"});
  f.Add({.id = 11, .kind = FormControl::Edit});
  f.Add({.id = 12, .kind = FormControl::Check, .text = "Hex", .checked = view.HexOffsets()});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  f.onButton = [&host, &view](Form& form, int button) {
    // The Hex box decides whether GoToText reads the offset as hexadecimal. Any other button
    // returns true without reading the fields.
    return button != kIdOk || view.GoToText(form.Value(11), form.Checked(12));
  };
  return host.RunForm(f) == kIdOk;
}

bool AskSearch(Host& host, BinaryView& view, std::string& lastSearch) {
  auto text = host.AskText("Search", "Text", lastSearch);
  // A cancelled or empty prompt returns before lastSearch is touched, so the previous search text
  // stays.
  if (!text || text->empty()) return false;
  lastSearch = *text;
  return view.Search(lastSearch);
}

bool AskRepresentation(Host& host, BinaryView& view) {
  Form f;
  f.title = "Data representation";
  // Radio id 100+i stands for representation i, so the current representation 2 checks id 102. All
  // the radios share group 1.
  for (int i = 0; i < kRepresentationCount; ++i)
    f.Add({.id = 100 + i, .kind = FormControl::Radio, .text = Info(static_cast<Representation>(i)).name,
           .checked = static_cast<int>(view.GetRepresentation()) == i, .group = 1});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  if (host.RunForm(f) != kIdOk) return false;
  // The choice is applied only after the form closes with OK, from whichever radio is checked.
  for (int i = 0; i < kRepresentationCount; ++i)
    if (f.Checked(100 + i)) view.SetRepresentation(static_cast<Representation>(i));
  return true;
}

bool AskByte(Host& host, BinaryView& view) {
  Form f;
  f.title = "Modify byte";
  f.Add({.id = 10, .kind = FormControl::Label, .text = "Offset"});
  // The offset field is filled in decimal and read with hex off.
  f.Add({.id = 11, .kind = FormControl::Edit, .value = std::to_string(view.Offset())});
  f.Add({.id = 12, .kind = FormControl::Label, .text = "Value (hexadecimal)"});
  f.Add({.id = 13, .kind = FormControl::Edit});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  f.onButton = [&host, &view](Form& form, int button) {
    if (button != kIdOk) return true;
    auto offset = ParseOffset(host, form.Value(11), false);
    // The value is parsed only when the offset parsed, so at most one input error is reported per
    // press.
    auto value = offset ? ParseHexNumber(host, form.Value(13)) : std::nullopt;
    if (!offset || !value) return false;
    // One byte holds at most 255, so a value such as "1FF" (511) is refused with message 4202.
    if (*value > 255) {
      ErrorBox(host, 4202);
      return false;
    }
    view.SetByte(*offset, static_cast<unsigned char>(*value));
    return true;
  };
  return host.RunForm(f) == kIdOk;
}

bool AskChangeBytes(Host& host, BinaryView& view) {
  Form f;
  f.title = "Change bytes";
  f.Add({.id = 10, .kind = FormControl::Label, .text = "From"});
  f.Add({.id = 11, .kind = FormControl::Edit, .value = std::to_string(view.Offset())});
  f.Add({.id = 12, .kind = FormControl::Label, .text = "To"});
  f.Add({.id = 13, .kind = FormControl::Edit, .value = std::to_string(view.Offset())});
  f.Add({.id = 14, .kind = FormControl::Label, .text = "Change by (bytes, negative removes)"});
  f.Add({.id = 15, .kind = FormControl::Edit, .value = "1"});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  f.onButton = [&host, &view](Form& form, int button) {
    if (button != kIdOk) return true;
    auto from = ParseOffset(host, form.Value(11), false);
    auto to = from ? ParseOffset(host, form.Value(13), false) : std::nullopt;
    if (!from || !to) return false;
    // strtol turns text that is not a number into 0, and ChangeBytes refuses a zero change. "-3"
    // removes 3 bytes.
    long delta = std::strtol(form.Value(15).c_str(), nullptr, 10);
    view.ChangeBytes(*from, *to, delta);
    return true;
  };
  return host.RunForm(f) == kIdOk;
}

}  // namespace mirel
