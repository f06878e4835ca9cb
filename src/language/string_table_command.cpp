/*
 * Runs the string-table command. ExtractStrings collects the literals of the document, and
 * StringTableForm shows them in a list together with the source lines around the selected one. The
 * form's buttons edit, exclude, renumber or rename the entries in the shared vector and rebuild
 * the list. Other buttons change the options kept in the long-lived StringTableOptions, or hand
 * everything to GenerateStringTable, which writes the table files and then rewrites the literals
 * in the document. The form closes after a successful write or on Close, and Run returns the
 * result of the last write, 0 if none was tried.
 */
#include "language/string_table_command.h"

#include <algorithm>

#include "language/string_table_extract.h"
#include "language/string_table_files.h"
#include "language/string_table_source.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

constexpr int kContextLines = 2;  // shown above and below the selected literal

class StringTableForm {
 public:
  StringTableForm(Host& host, Document& doc, StringTableOptions& options,
                  std::vector<StringEntry>& entries, const std::function<void()>& help)
      : host_(host), doc_(doc), options_(options), entries_(entries), help_(help),
        lines_(doc.Lines()) {}

  int Run() {
    Form form;
    form.title = "String table";
    form.Add({.id = kStringList, .kind = FormControl::List, .selected = 0});
    form.Add({.id = kStringContextLabel,
              .kind = FormControl::Label,
              .text = "Text context where the selected string appears:"});
    form.Add({.id = kStringContext, .kind = FormControl::MultiLineEdit});
    const std::pair<int, const char*> buttons[] = {
        {kStringRc, "rc"},         {kStringTable, "Table"},   {kStringOptions, "Options"},
        {kStringRenum, "Renum"},   {kStringEdit, "Edit"},     {kStringExclude, "Exclude"},
        {kStringPrefix, "Change prefix"}, {kStringClose, "Close"}, {kStringHelp, "Help"}};
    for (auto [id, text] : buttons) form.Add({.id = id, .kind = FormControl::Button, .text = text});
    Refresh(form);
    // Only a change of selection in the list updates the context pane.
    form.onChange = [this](Form& f, int control) {
      if (control == kStringList) ShowContext(f);
    };
    // A true result ends the form: Close always returns true, rc and Table only when the write
    // succeeded.
    form.onButton = [this](Form& f, int button) { return Press(f, button); };
    host_.RunForm(form);
    return written_;
  }

 private:
  int Selected(const Form& form) const {
    int selected = form.Find(kStringList)->selected;
    // -1 stands for no valid selection: an empty list, or an index past the end after entries were
    // erased.
    return selected >= 0 && selected < static_cast<int>(entries_.size()) ? selected : -1;
  }

  void Refresh(Form& form) {
    FormControl& list = *form.Find(kStringList);
    list.items.clear();
    for (const auto& e : entries_) list.items.push_back(Format("%5d\t%s", e.number, e.text.c_str()));
    // Keeps the selection on a real row after Exclude: with 3 entries and row 2 selected, erasing
    // it leaves 2 entries and min(2, 1) selects row 1. With no entries the selection becomes -1,
    // and the next line leaves it there.
    list.selected = std::min(list.selected, static_cast<int>(entries_.size()) - 1);
    if (list.selected < 0 && !entries_.empty()) list.selected = 0;
    ShowContext(form);
  }

  void ShowContext(Form& form) {
    std::string context;
    int selected = Selected(form);
    if (selected >= 0) {
      const StringEntry& e = entries_[selected];
      int first = std::max(0, e.line - kContextLines);
      int last = std::min(static_cast<int>(lines_.size()) - 1, e.endLine + kContextLines);
      for (int l = first; l <= last; ++l) context += lines_[l] + "\n";
    }
    form.Find(kStringContext)->value = context;
  }

  bool Press(Form& form, int button) {
    int selected = Selected(form);
    switch (button) {
      case kStringRc:
      case kStringTable: {
        auto kind = button == kStringRc ? StringTableKind::Resource : StringTableKind::CArray;
        // The entries go by reference, since appending to a C array renumbers them.
        written_ = GenerateStringTable(host_, doc_, entries_, options_, kind);
        return written_ != 0;
      }
      case kStringOptions:
        // Options only changes settings; nothing in the list shows them, so no Refresh follows.
        EditOptions();
        return false;
      case kStringRenum:
        // Exclude leaves gaps in the numbers; Renum closes them by numbering from 0 again.
        NumberEntries(entries_, options_.prefix);
        break;
      case kStringEdit:
        if (selected >= 0) {
          // Only text changes; former keeps the literal as it stood, for the comment written after
          // the replacement.
          auto text = host_.AskText("Edit", "Text of the string", entries_[selected].text);
          if (text) entries_[selected].text = *text;
        }
        break;
      case kStringExclude:
        if (selected >= 0) entries_.erase(entries_.begin() + selected);
        break;
      case kStringPrefix:
        // A cancelled prompt keeps the old prefix; otherwise every symbol is rebuilt with its
        // number unchanged.
        if (auto prefix = host_.AskText("Change prefix", "Prefix", options_.prefix)) {
          options_.prefix = *prefix;
          for (auto& e : entries_) e.symbol = StringSymbol(options_.prefix, e.number);
        }
        break;
      case kStringHelp:
        if (help_) help_();
        return false;
      default:
        // Close, and any button not listed above, ends the form.
        return true;  // Close
    }
    Refresh(form);
    return false;
  }

  void EditOptions() {
    Form form;
    form.title = "Options";
    form.Add({.id = 0, .kind = FormControl::Label, .text = "Output file"});
    form.Add({.id = kOptionOutput,
              .kind = FormControl::Edit,
              .value = OutputFileFor(options_, doc_.name)});
    form.Add({.id = 0, .kind = FormControl::Label, .text = "Source modification"});
    form.Add({.id = kOptionIndex,
              .kind = FormControl::Radio,
              .text = "Index",
              .checked = options_.Has(kStringTableStyle),
              .group = 1});
    form.Add({.id = kOptionFunction,
              .kind = FormControl::Radio,
              .text = "Function",
              .checked = !options_.Has(kStringTableStyle),
              .group = 1});
    form.Add({.id = 0, .kind = FormControl::Label, .text = "Name of the table"});
    form.Add({.id = kOptionTableName, .kind = FormControl::Edit, .value = options_.table});
    form.Add({.id = 0, .kind = FormControl::Label, .text = "Name of the function"});
    form.Add({.id = kOptionFunctionName, .kind = FormControl::Edit, .value = options_.function});
    form.Add({.id = kOptionSymbolic,
              .kind = FormControl::Check,
              .text = "Symbolic names",
              .checked = options_.Has(kStringSymbolic)});
    form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
    form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
    // Remembered so that a typed name can be told apart from the default that was shown.
    std::string shownOutput = form.Value(kOptionOutput);
    if (host_.RunForm(form) != kIdOk) return;
    // The default follows each source; only a name the user typed is kept for the next ones.
    if (form.Value(kOptionOutput) != shownOutput) options_.outputFile = form.Value(kOptionOutput);
    options_.table = form.Value(kOptionTableName);
    options_.function = form.Value(kOptionFunctionName);
    // bits is set anew, so only one style bit is on, plus kStringSymbolic when its box is checked.
    options_.bits = form.Checked(kOptionIndex) ? kStringTableStyle : kStringFunctionStyle;
    if (form.Checked(kOptionSymbolic)) options_.bits |= kStringSymbolic;
  }

  Host& host_;
  Document& doc_;
  StringTableOptions& options_;
  std::vector<StringEntry>& entries_;
  const std::function<void()>& help_;
  std::vector<std::string> lines_;
  int written_ = 0;
};

}  // namespace

int GenerateStringTable(Host& host, Document& doc, std::vector<StringEntry>& entries,
                        const StringTableOptions& options, StringTableKind kind) {
  // The output name is fixed before any writing; the base name heads the new section in the files.
  std::string output = OutputFileFor(options, doc.name);
  std::string source = BaseNameOf(doc.name);
  int ok = kind == StringTableKind::Resource
               ? WriteResourceScript(host, output, source, entries, options.Has(kStringSymbolic))
               : WriteCArray(host, output, source, options, entries);
  // On a failed or declined write the document is left as it was.
  if (!ok) return 0;
  // The edits are built after writing, so they use the numbers the writer may have changed.
  return ApplySourceEdits(host, doc, SourceEdits(doc.Lines(), entries, options));
}

int StringTableCommand(Host& host, Document& doc, StringTableOptions& options,
                       const std::function<void()>& help) {
  std::vector<StringEntry> entries;
  if (!ExtractStrings(host, doc.name, doc.Lines(), options.prefix, entries)) return 0;
  // An empty result shows message 4044 and opens no form.
  if (entries.empty()) {
    InfoBox(host, FormatText(4044, doc.name.c_str()));
    return 0;
  }
  return StringTableForm(host, doc, options, entries, help).Run();
}

}  // namespace mirel
