// What the editor asks of the languages while editing: word completion from the C texts that
// are open, the language items of the context menu, the steps between functions, and the
// choice of smooth scrolling.
#include <algorithm>
#include <cctype>

#include "editor/view_motion.h"
#include "ide/session.h"
#include "language/c_completion.h"
#include "language/document_lines.h"
#include "language/keyword_table.h"
#include "language/language_record.h"
#include "platform/paths.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

// The C scanner's option bits that word completion switches on.
constexpr int kCompletionScanBits = 1 | 2;

// The radio buttons get ids 10, 11 and 12, in the same order as the entries of kScrollSteps.
constexpr int kScrollingChoice = 10;
constexpr int kScrollSteps[] = {1, 4, 10};

// The choice of how many steps a one-line scroll is drawn in; false when cancelled.
bool AskScrolling(Host& host, std::int16_t& subScroll) {
  static const char* const kLabels[] = {"&Normal", "S&mooth", "&Very smooth"};
  Form form;
  form.title = "Scrolling";
  for (int i = 0; i < 3; ++i)
    form.Add({.id = kScrollingChoice + i, .kind = FormControl::Radio, .text = kLabels[i],
              .checked = subScroll == kScrollSteps[i] || (i == 0 && subScroll != 4 && subScroll != 10),
              .group = 1});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  form.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  if (host.RunForm(form) != kIdOk) return false;
  for (int i = 0; i < 3; ++i)
    if (form.Checked(kScrollingChoice + i)) subScroll = static_cast<std::int16_t>(kScrollSteps[i]);
  return true;
}

// A word counts as a number when its first character is a digit, so "3f" counts and "f3" does not.
bool IsNumber(const std::string& word) { return !word.empty() && std::isdigit(static_cast<unsigned char>(word[0])); }

}  // namespace

void Session::ConnectEditing() {
  auto menuUpdate = app_->Hooks().menuUpdate;
  app_->Hooks().menuUpdate = [this, menuUpdate](MenuBar& menu) {
    if (menuUpdate) menuUpdate(menu);
    if (MenuItem* numbers = FindMenuItem(menu, 1322)) numbers->checked = editor_.lineNumbers;
  };
  auto isCKeyword = [this](std::string_view word) {
    const LanguageRecord* c = languages_.FindCLanguage();
    return c && IsKeyword(c->keywords.get(), word);
  };

  editor_.completions = [this, isCKeyword](View& view, const std::string& prefix, bool member) {
    // Sets the scanner bits in the saved settings on every completion request; nothing clears them
    // here.
    app_->State().settings.includeFlags |= kCompletionScanBits;
    Document& doc = *view.doc;
    DocumentLines current(doc);
    // others owns the line views of the other open C sources, and scope keeps only raw pointers to
    // them, so scope must not outlive this call.
    std::vector<std::unique_ptr<DocumentLines>> others;
    CompletionScope scope{&current, -1, -1, {}, isCKeyword};
    for (const auto& other : editor_.documents.All()) {
      if (other.get() == &doc || !other->Has(kDocCSource)) continue;
      others.push_back(std::make_unique<DocumentLines>(*other));
      scope.others.push_back(others.back().get());
    }
    // Plain identifiers search all the texts; only member completion narrows the search to the
    // function around the caret.
    if (!member) return IdentifierCandidates(scope, prefix);
    if (const FunctionEntry* f = languageSupport_.FunctionAt(doc, view.set.caret.line)) {
      // The range is zero-based: a parenLine of 5 gives a first line of 4, and an endLine of 0 or
      // less extends to the document's last line.
      scope.functionFirst = std::max(0, f->parenLine - 1);
      scope.functionLast = f->endLine > 0 ? f->endLine - 1 : doc.lineCount - 1;
    }
    std::string_view line = LineText(doc, view.set.caret.line);
    // The caret column is clamped to the line's length before the chain in front of the typed
    // prefix is cut out.
    const std::size_t end = std::min(line.size(), static_cast<std::size_t>(view.set.caret.column));
    return MemberCandidates(scope, MemberChain(line.substr(0, end - prefix.size())), prefix);
  };

  editor_.contextItems = [this, isCKeyword](View& view, const std::string& word) {
    std::vector<ContextItem> items;
    Document& doc = *view.doc;
    const std::string file = BaseName(doc.name);
    const bool brace = word == "{" || word == "}";
    // switch words offer the definition search; other words that are not numbers or C keywords get
    // identifier items; empty words, numbers and keywords get file items; braces get none of
    // these.
    if (word == "case" || word == "switch" || word == "default") {
      items.push_back({Text(4514), 1158});
    } else if (!brace && !word.empty() && !IsNumber(word) && !isCKeyword(word)) {
      std::string_view line = LineText(doc, view.set.caret.line);
      std::size_t first = line.find_first_not_of(" \t");
      // A line whose first non-blank text is "#if" also offers command 1116.
      if (first != std::string_view::npos && line.substr(first, 3) == "#if") items.push_back({Text(4513), 1116});
      const char* w = word.c_str();
      items.push_back({FormatText(4503, w), 1158});
      items.push_back({FormatText(4502, w), 1158, -2});
      items.push_back({FormatText(4504, w), 1204});
      // The help item needs a help database set, and the debugger item needs a running debug
      // session.
      if (!app_->State().settings.winHelpDataBase.empty()) items.push_back({FormatText(4505, w), 1258});
      if (editor_.debugSession) items.push_back({FormatText(4559, w), 660});
    } else if (!brace) {
      items.push_back({FormatText(4506, file.c_str()), 1193});
      items.push_back({FormatText(4507, file.c_str()), 1168});
    }
    if (const FunctionEntry* f = languageSupport_.FunctionAt(doc, view.set.caret.line)) {
      const char* name = f->name.c_str();
      items.push_back({FormatText(4508, name), 1187});
      items.push_back({FormatText(4509, name), 1176});
      items.push_back({Format("Browse %s", name), 1149});
    }
    items.push_back({FormatText(4510, file.c_str()), 1179});
    items.push_back({FormatText(4509, file.c_str()), 1183});
    return items;
  };

  editor_.nextFunction = [this](Document& doc, int line, bool forward) {
    int found = -1;
    for (const FunctionEntry& f : languageSupport_.FunctionsOf(doc).entries) {
      if (forward && f.nameLineNumber > line) return f.nameLineNumber;
      if (!forward && f.nameLineNumber < line) found = f.nameLineNumber;
    }
    return found;
  };

  app_->Dispatcher().Commands().Register(1213, [this](CommandId, std::intptr_t) {
    std::int16_t& steps = app_->State().settings.subScroll;
    // steps refers to the saved setting, so after OK the choice is kept in the settings and
    // applied to the editor together.
    if (AskScrolling(app_->GetHost(), steps)) editor_.subScroll = steps;
  });
}

}  // namespace mirel
