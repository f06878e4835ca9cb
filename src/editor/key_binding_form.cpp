// The binding form and the changed rows of the key map.
#include "editor/key_binding_form.h"

#include <algorithm>

#include "editor/key_binding_text.h"
#include "platform/form.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// Catalogue texts used here: the range of key names listed in the form, and the question asked
// before an assignment.
constexpr unsigned kFirstKeyName = 291, kLastKeyName = 306, kModifyQuestion = 409;

BindingKey KeyOf(const KeyBinding& row) {
  // The Changed mark is stripped so that descriptions and menu texts show only the real modifiers.
  return {row.key, static_cast<std::uint8_t>(row.modifiers & ~keymod::Changed)};
}

// Every command item of the menus, in menu order.
void CollectItems(std::vector<MenuItem>& items, std::vector<MenuItem*>& out) {
  // Recurses into pop-ups; items whose id is 0 are not collected.
  for (MenuItem& item : items) {
    if (item.popup)
      CollectItems(item.items, out);
    else if (item.id != 0)
      out.push_back(&item);
  }
}

int RowOf(const std::vector<KeyBinding>& rows, CommandId command) {
  // The index of the first row with the command, or -1 when the key map has none.
  auto it = std::ranges::find(rows, command, &KeyBinding::command);
  return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

}  // namespace

void ShowBindingInMenu(MenuBar& bar, const KeyBinding& row, std::vector<KeyBinding>& unplaced) {
  // The item's text up to its first tab is kept, and the binding replaces whatever came after the
  // tab.
  if (MenuItem* item = FindMenuItem(bar, row.command)) {
    item->text = MenuTextWithBinding(item->text, KeyOf(row));
    return;
  }
  // With no menu item, an entry already kept for the same command is replaced; a new one is added
  // only while fewer than kMaxUnplacedBindings are kept, and otherwise it is dropped.
  auto same = std::ranges::find(unplaced, row.command, &KeyBinding::command);
  if (same != unplaced.end())
    *same = row;
  else if (unplaced.size() < kMaxUnplacedBindings)
    unplaced.push_back(row);
}

bool RunKeyBindingForm(Host& host, KeyBindingTable& live, MenuBar& frameMenu,
                       std::vector<KeyBinding>& unplaced) {
  using namespace keyform;
  // The marks of the live table are left alone until OK: a cancelled form must not make earlier
  // changes forget that they are to be saved.
  std::vector<KeyBinding> working = live.Rows();
  // Assignments rewrite the texts of this copy; frameMenu is changed only after OK, through
  // ShowBindingInMenu.
  MenuBar menu = frameMenu;
  std::vector<MenuItem*> items;
  // List row i and items[i] are the same item, because the list is filled from items in the same
  // order.
  CollectItems(menu, items);

  Form form;
  form.title = "Key bindings";
  FormControl list{.id = Items, .kind = FormControl::List};
  for (const MenuItem* item : items) list.items.push_back(PlainMenuText(item->text));
  form.Add(list);
  form.Add({.id = Command, .kind = FormControl::Label});
  form.Add({.id = Current, .kind = FormControl::Label});
  form.Add({.id = Binding, .kind = FormControl::Edit, .maxLength = 69});
  FormControl names{.id = KeyNames, .kind = FormControl::List};
  for (unsigned id = kFirstKeyName; id <= kLastKeyName; ++id) names.items.push_back(Text(id));
  form.Add(names);
  form.Add({.id = Assign, .kind = FormControl::Button, .text = "&Assign"});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});

  // Stays -1 until a valid list row is selected, and show is only called once it is 0 or more.
  int chosen = -1;  // index into items
  auto show = [&](Form& f) {
    const MenuItem& item = *items[chosen];
    f.Find(Command)->text = PlainMenuText(item.text).substr(0, kCommandTextLength);
    const int row = RowOf(working, item.id);
    std::string current;
    // A row already changed in this form shows its new binding; otherwise the menu text after the
    // tab shows the current one; otherwise nothing is shown.
    if (row >= 0 && (working[row].modifiers & keymod::Changed))
      current = DescribeBinding(KeyOf(working[row]));
    else if (std::size_t tab = item.text.find('\t'); tab != std::string::npos)
      current = item.text.substr(tab + 1);
    f.Find(Current)->text = current;
  };
  form.onChange = [&](Form& f, int id) {
    if (id != Items) return;
    const int at = f.Find(Items)->selected;
    // An out-of-range selection resets chosen to -1.
    chosen = at >= 0 && at < static_cast<int>(items.size()) ? at : -1;
    if (chosen >= 0) show(f);
  };
  form.onButton = [&](Form& f, int button) {
    if (button != Assign) return true;
    const int row = chosen < 0 ? -1 : RowOf(working, items[chosen]->id);
    // A command with no row in the key map cannot be given a key.
    if (row < 0) {
      host.Beep();
      return false;
    }
    const std::optional<BindingKey> key = ParseBinding(host, f.Value(Binding));
    // ParseBinding has already beeped or shown its error.
    if (!key) return false;
    const std::string command = f.Find(Command)->text;
    if (!AskYesNo(host, FormatText(kModifyQuestion, command.c_str(), DescribeBinding(*key).c_str())))
      return false;
    working[row].key = key->key;
    // The Changed mark is what OK copies back to the live table and what ChangedBindings later
    // saves.
    working[row].modifiers = key->modifiers | keymod::Changed;
    items[chosen]->text = MenuTextWithBinding(items[chosen]->text, *key);
    // The list row is rewritten too, so the list shows the new binding at once.
    f.Find(Items)->items[chosen] = items[chosen]->text;
    show(f);
    return false;
  };
  // Anything but OK throws the working copy away.
  if (host.RunForm(form) != kIdOk) return false;

  std::vector<KeyBinding>& rows = live.Rows();
  // Rows are matched by index, up to the shorter of the two tables.
  for (std::size_t i = 0; i < working.size() && i < rows.size(); ++i) {
    // Only rows marked in this session or earlier are copied, so unmarked live rows keep whatever
    // they hold.
    if (!(working[i].modifiers & keymod::Changed)) continue;
    rows[i] = working[i];
    ShowBindingInMenu(frameMenu, rows[i], unplaced);
  }
  return true;
}

std::vector<AcceleratorSetting> ChangedBindings(const KeyBindingTable& table) {
  std::vector<AcceleratorSetting> changed;
  const std::vector<KeyBinding>& rows = table.Rows();
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (rows[i].modifiers & keymod::Changed)
      changed.push_back({static_cast<int>(i), rows[i].key, rows[i].command, rows[i].modifiers});
  return changed;
}

void ApplyChangedBindings(KeyBindingTable& table, const std::vector<AcceleratorSetting>& changed,
                          MenuBar& bar, std::vector<KeyBinding>& unplaced) {
  std::vector<KeyBinding>& rows = table.Rows();
  for (const AcceleratorSetting& a : changed) {
    // A settings entry whose row is out of range or whose command differs from the row's is
    // skipped.
    if (a.row < 0 || a.row >= static_cast<int>(rows.size()) || rows[a.row].command != a.command)
      continue;
    rows[a.row].key = static_cast<std::uint8_t>(a.key);
    // Marked as changed again so that the next settings write keeps it.
    rows[a.row].modifiers = static_cast<std::uint8_t>(a.modifiers | keymod::Changed);
    ShowBindingInMenu(bar, rows[a.row], unplaced);
  }
}

}  // namespace mirel
