// The breakpoint dialogs of the debugger: "Edit breakpoints" (the established breakpoints, a new
// one by source and line or by function, their pass counts) and the four data breakpoints.
#include <filesystem>

#include "ide/debug_session.h"
#include "platform/form.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// These are the form control ids. Data breakpoint slot n uses kSlotAddress + 3n for its address,
// +1 for its size and +2 for its access, so slot 1 uses 43, 44 and 45.
enum : int {
  kHint = 10,
  kEstablished = 11,
  kNewBreakpoint = 12,
  kAdd = 20,
  kErase = 21,
  kClearAll = 22,
  kHelp = 23,
  kDataBreakpoints = 24,
  kPassCount = 30,
  kSlotAddress = 40,  // + 3 × slot: address, size, access
};

// The size combo index maps to a byte length: index 0 is 1, index 1 is 2, index 2 is 4. The dialog
// reads the chosen text back with atoi.
const std::vector<std::string> kSizes = {"1", "2", "4"};
// Index 1 stands for data breakpoint type 3 and index 0 for type 1, in both directions in
// EditDataBreakpoints.
const std::vector<std::string> kAccesses = {"Write", "Read or write"};

std::string BaseName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// "file line", "file:line" or a function name.
std::pair<std::string, int> ParsePlace(const std::string& text) {
  size_t cut = text.find_last_of(" :");
  if (cut != std::string::npos && cut + 1 < text.size() &&
      text.find_first_not_of("0123456789", cut + 1) == std::string::npos)
    return {text.substr(0, cut), std::atoi(text.c_str() + cut + 1)};
  return {text, 0};
}

}  // namespace

// While a session is live, the list shows the engine's breakpoints; otherwise it shows the
// remembered file/line pairs. Source breakpoints show their address, file base name and line, and
// function breakpoints show their name and address.
std::vector<std::string> DebugSession::EstablishedTexts() {
  std::vector<std::string> texts;
  if (engine_ && engine_->State() != DebugState::Ended) {
    for (const BreakpointRecord& b : engine_->Breakpoints()) {
      // A record is listed only when it has the user or the function flag and not the temporary
      // flag.
      if (!(b.flags & (kBreakUser | kBreakFunction)) || (b.flags & kBreakTemporary)) continue;
      texts.push_back(b.function.empty()
                          ? Format("0x%x {%s %d }", b.address, BaseName(b.file).c_str(), b.line)
                          : Format("%s 0x%x", b.function.c_str(), b.address));
    }
    return texts;
  }
  for (const auto& [file, line] : Remembered())
    texts.push_back(Format("{%s %d }", file.c_str(), line));
  return texts;
}

void DebugSession::EditBreakpoints() {
  Host& host = app_.GetHost();
  Form form;
  form.title = "Edit breakpoints";
  form.Add({.id = kHint, .kind = FormControl::Label, .text = Text(4530)});
  form.Add({.id = kEstablished, .kind = FormControl::List,
            .text = "Established breakpoints. Double click to edit properties",
            .items = EstablishedTexts()});
  form.Add({.id = kNewBreakpoint, .kind = FormControl::Edit,
            .text = "New breakpoint: source, line number or function name"});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "&Ok"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "&Cancel"});
  form.Add({.id = kAdd, .kind = FormControl::Button, .text = "A&dd"});
  form.Add({.id = kErase, .kind = FormControl::Button, .text = "&Erase"});
  form.Add({.id = kClearAll, .kind = FormControl::Button, .text = "Clear &all"});
  form.Add({.id = kDataBreakpoints, .kind = FormControl::Button, .text = "&Data breakpoints..."});
  form.Add({.id = kHelp, .kind = FormControl::Button, .text = "Help"});

  // After every change the list is rebuilt and the selection cleared, so an old index cannot be
  // applied to a shifted list.
  auto refresh = [this](Form& f) {
    f.Find(kEstablished)->items = EstablishedTexts();
    f.Find(kEstablished)->selected = -1;
  };
  // Returning false keeps the form open; only buttons not handled here, such as Ok and Cancel,
  // close it.
  form.onButton = [this, &host, refresh](Form& f, int button) {
    switch (button) {
      case kAdd: {
        auto [file, line] = ParsePlace(f.Value(kNewBreakpoint));
        if (file.empty()) return false;
        bool debugging = engine_ && engine_->State() != DebugState::Ended;
        auto remembered = Remembered();
        // A remembered breakpoint matches on line and file base name, so dir/a.c 10 and a.c 10
        // count as the same place.
        bool exists = std::any_of(remembered.begin(), remembered.end(), [&](const auto& b) {
          return b.second == line && BaseName(b.first) == BaseName(file);
        });
        // Declining to erase the existing breakpoint leaves everything unchanged.
        if (exists && !AskYesNo(host, Format("Erase existing breakpoint at %s %d?", file.c_str(), line)))
          return false;
        // While debugging, the engine toggles the breakpoint and reports the line it used, which
        // is shown only when positive. Without a session, only a real line number is acted on: a
        // new place gets a mark and a remembered entry, and an existing place loses both.
        if (debugging) {
          auto used = engine_->ToggleBreakpoint(file, line);
          if (used && *used > 0) InfoBox(host, Format("Breakpoint at %s, line %d", file.c_str(), *used));
        } else if (line > 0) {
          MarkLine(file, line, kLineDebuggerMark, !exists);
          Remember(file, line, !exists);
          if (!exists) InfoBox(host, Format("Breakpoint at %s, line %d", file.c_str(), line));
        }
        refresh(f);
        return false;
      }
      case kErase:
      case kClearAll: {
        // The list shows the engine's breakpoints while debugging, else the remembered ones.
        int selected = f.Find(kEstablished)->selected;
        bool debugging = engine_ && engine_->State() != DebugState::Ended;
        std::vector<RememberedBreakpoint> places;
        if (debugging) {
          for (BreakpointRecord* b : engine_->UserBreakpoints()) places.emplace_back(b->file, b->line);
        } else {
          places = Remembered();
        }
        std::vector<RememberedBreakpoint> erased;
        // Clear all takes every place. Erase takes only the selected index, which must fall inside
        // places.
        if (button == kClearAll) erased = places;
        else if (selected >= 0 && selected < static_cast<int>(places.size()))
          erased.push_back(places[selected]);
        for (const auto& [file, line] : erased) {
          if (debugging) {
            engine_->ToggleBreakpoint(file, line);  // its marks come through the engine's hook
          } else {
            // Without a session, the line mark and the remembered entry both have to be removed
            // here.
            MarkLine(file, line, kLineDebuggerMark, false);
            Remember(file, line, false);
          }
        }
        refresh(f);
        return false;
      }
      case kDataBreakpoints:
        EditDataBreakpoints();
        return false;
      case kHelp:
        host.ShowHelp("Edit breakpoints");
        return false;
      default:
        return true;
    }
  };
  // Properties need a live engine, because the pass count is set on an engine record. The selected
  // row is used as an index into UserBreakpoints.
  form.onDoubleClick = [this, &host](Form& f, int control) {
    if (control != kEstablished) return;
    if (!engine_ || engine_->State() == DebugState::Ended) {
      InfoBox(host, "Breakpoint properties can be set when the debugger is active only");
      return;
    }
    int selected = f.Find(kEstablished)->selected;
    std::vector<BreakpointRecord*> user = engine_->UserBreakpoints();
    if (selected < 0 || selected >= static_cast<int>(user.size())) return;
    BreakpointRecord* record = user[selected];
    Form properties;
    properties.title = "Breakpoint properties";
    properties.Add({.id = kPassCount, .kind = FormControl::Edit, .text = "Pass count",
                    .value = std::to_string(record->passCount)});
    properties.Add({.id = kIdOk, .kind = FormControl::Button, .text = "&Ok"});
    properties.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "&Cancel"});
    properties.onButton = [this, &host, record](Form& p, int button) {
      if (button != kIdOk) return true;
      std::string text = p.Value(kPassCount);
      // Only a non-empty run of digits is accepted. Anything else, a minus sign included, shows an
      // error and keeps the properties form open.
      if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        ErrorBox(host, "Incorrect count");
        return false;
      }
      engine_->SetPassCount(record, std::atoi(text.c_str()));
      return true;
    };
    host.RunForm(properties);
  };
  host.RunForm(form);
}

void DebugSession::EditDataBreakpoints() {
  Host& host = app_.GetHost();
  // Data breakpoints can be edited only while the engine is stopped. The status text tells a
  // running program apart from no debugger at all.
  if (!engine_ || engine_->State() != DebugState::Stopped) {
    StatusText(host, engine_ ? "Program is running" : "The debugger is not active");
    return;
  }
  Form form;
  form.title = "Data breakpoints";
  for (int slot = 0; slot < DataBreakpoints::kSlots; ++slot) {
    const DataBreakpointSlot& s = engine_->DataSlot(slot);
    // An inactive slot shows an empty address. An active slot shows its expression if it has one,
    // and otherwise its address in hex.
    std::string address = !s.active ? "" : !s.expression.empty() ? s.expression : Format("0x%x", s.address);
    // Maps the stored length to a kSizes index: 2 becomes 1, 4 becomes 2, and anything else
    // becomes 0, which is 1 byte.
    int size = s.length == 2 ? 1 : s.length == 4 ? 2 : 0;
    form.Add({.id = kSlotAddress + 3 * slot, .kind = FormControl::Edit,
              .text = Format("Breakpoint %d", slot + 1), .value = address});
    form.Add({.id = kSlotAddress + 3 * slot + 1, .kind = FormControl::Combo, .text = "Size",
              .value = kSizes[size], .items = kSizes, .selected = size});
    // Type 3 is shown as read or write; any other type is shown as write.
    int access = s.type == 3 ? 1 : 0;
    form.Add({.id = kSlotAddress + 3 * slot + 2, .kind = FormControl::Combo, .text = "Access",
              .value = kAccesses[access], .items = kAccesses, .selected = access});
  }
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "&Ok"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "&Cancel"});
  form.onButton = [this, &host](Form& f, int button) {
    // On Ok the slots are written in order. A failure stops the loop and keeps the form open, and
    // the slots before it stay as already set.
    if (button != kIdOk) return true;
    for (int slot = 0; slot < DataBreakpoints::kSlots; ++slot) {
      std::string text = f.Value(kSlotAddress + 3 * slot);
      int length = std::atoi(f.Value(kSlotAddress + 3 * slot + 1).c_str());
      int type = f.Value(kSlotAddress + 3 * slot + 2) == kAccesses[1] ? 3 : 1;
      std::optional<uint32_t> address;
      std::string expression;
      // An empty address field means the slot is set with address 0, and so with length 0 below.
      if (text.empty()) {
        address = 0;
      } else if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        address = static_cast<uint32_t>(std::strtoul(text.c_str() + 2, nullptr, 16));
      } else {
        // A variable's name: its address. Fuller expressions come with the evaluator.
        expression = text;
        address = symbols_->SymbolAddress(text);
        // The name is tried as typed and then with a leading underscore. If neither is found, an
        // error is shown and the form stays open.
        if (!address) address = symbols_->SymbolAddress("_" + text);
        if (!address) {
          ErrorBox(host, Format("Incorrect address expression \"%s\"", text.c_str()));
          return false;
        }
      }
      // The chosen length is passed only with a non-zero address; a zero address always goes with
      // length 0.
      if (!engine_->SetDataBreakpoint(slot, *address, type, *address ? length : 0, expression))
        return false;
    }
    return true;
  };
  host.RunForm(form);
}

}  // namespace mirel
