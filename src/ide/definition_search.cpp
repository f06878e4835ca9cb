// The definition finder of C: for the word at the caret, the first of these that knows it
// wins: an "#include" line's file, the cases of a switch, the project's functions for a call,
// the browse file, the scanner's definitions, the function's arguments and locals, the
// document's globals, and at last the browse file's prototypes and the document's functions.
#include <algorithm>
#include <fstream>
#include <sstream>

#include "editor/view_input.h"
#include "editor/view_motion.h"
#include "ide/definition_commands.h"
#include "language/c_functions.h"
#include "language/char_classes.h"
#include "language/definition_include.h"
#include "language/definition_lookup.h"
#include "language/document_lines.h"
#include "language/xref_file.h"
#include "platform/paths.h"
#include "project/makefile_names.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

LineList ReadLines(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return LineList::FromText(text.str());
}

bool IsCFileName(const std::string& path) {
  std::string ext = ToLower(Extension(path));
  return ext == "c" || ext == "h";
}

}  // namespace

class DefinitionFinder {
 public:
  DefinitionFinder(DefinitionCommands& commands, View& view)
      : c_(commands), p_(commands.p_), view_(view), doc_(*view.doc), lines_(doc_), caretLine_(view.CaretLineNumber()) {
    std::string_view t = LineText(doc_, view.set.caret.line);
    lineText_ = std::string(t);
    int col = std::min<int>(view.set.caret.column, static_cast<int>(t.size()));
    start_ = col;
    while (start_ > 0 && IsIdentifierChar(t[start_ - 1])) --start_;
    int end = col;
    while (end < static_cast<int>(t.size()) && IsIdentifierChar(t[end])) ++end;
    word_ = std::string(t.substr(start_, end - start_));
    std::size_t after = t.find_first_not_of(" \t", end);
    call_ = after != std::string_view::npos && t[after] == '(';
    object_ = ObjectBefore(t, start_);
  }

  // True when the search moved the caret or showed something; false after its message.
  bool Run(bool show);

 private:
  using Found = std::optional<DefinitionResult>;

  // The object in front of a member: "a" of "a.b" or "a->b".
  static std::string ObjectBefore(std::string_view t, int start) {
    int i = start - 1;
    while (i >= 0 && (t[i] == ' ' || t[i] == '\t')) --i;
    if (i >= 0 && t[i] == '.') --i;
    else if (i >= 1 && t[i] == '>' && t[i - 1] == '-') i -= 2;
    else return "";
    while (i >= 0 && (t[i] == ' ' || t[i] == '\t')) --i;
    int end = i + 1;
    while (i >= 0 && IsIdentifierChar(t[i])) --i;
    return std::string(t.substr(i + 1, end - i - 1));
  }

  void NotFound(const std::string& name) { Say(Format("Can't find the definition of '%s'", name.c_str())); }
  void Say(const std::string& text) {
    StatusText(p_.app.GetHost(), text);
  }

  // A result at the caret's own line is no answer: the search goes on, remembering it.
  Found Take(Found candidate) {
    if (candidate && EqualNoCase(candidate->file, doc_.name) && candidate->line == caretLine_) {
      ownLine_ = true;
      return std::nullopt;
    }
    return candidate;
  }

  DefinitionResult InDocument(const SourceRange& r) const {
    DefinitionResult result{word_, doc_.name, r.first, {}, {}, false};
    for (int i = r.first; i <= r.last && i < lines_.Count(); ++i) result.text.emplace_back(lines_.Line(i));
    return result;
  }

  Found ProjectFunction();
  Found FunctionIn(const std::string& path, const LineSource& lines, FunctionList& list);
  const XrefFile* Xref();
  Found FromXref(bool withPrototypes);
  Found Member();
  Found ArgumentOrLocal();
  // The structure or type of that name: the document's own, else the browse file's.
  Found Structure(const std::string& name);

  DefinitionCommands& c_;
  DefinitionCommands::Parts& p_;
  View& view_;
  Document& doc_;
  DocumentLines lines_;
  int caretLine_;
  std::string lineText_;
  int start_ = 0;
  std::string word_;
  bool call_ = false;
  std::string object_;
  bool ownLine_ = false;
  bool xrefRead_ = false;
  std::optional<XrefFile> xref_;
};

DefinitionFinder::Found DefinitionFinder::FunctionIn(const std::string& path, const LineSource& lines,
                                                      FunctionList& list) {
  for (const FunctionEntry& f : list.entries) {
    if (f.name != word_) continue;
    DefinitionResult r{word_, path, f.nameLineNumber, {}, {}, false};
    for (int i = f.nameLineNumber; i <= std::max(f.nameLineNumber, f.bodyLineNumber) && i < lines.Count(); ++i)
      r.text.emplace_back(lines.Line(i));
    if (Found found = Take(r)) return found;
  }
  return std::nullopt;
}

// The document itself first, then the other files of the project (the open C documents when
// there is no project); open documents are read as they stand in memory.
DefinitionFinder::Found DefinitionFinder::ProjectFunction() {
  std::vector<std::string> paths = {doc_.name};
  const ProjectRecord& project = p_.projects.current;
  if (project.IsCurrent()) {
    std::string dir = project.SourcesDir.empty() ? p_.projects.currentDir : project.SourcesDir;
    for (const std::string& f : project.files) paths.push_back(f.find('/') == std::string::npos ? JoinPath(dir, f) : f);
  } else {
    for (const auto& d : p_.editor.documents.All())
      if (d->Has(kDocCSource)) paths.push_back(d->name);
  }
  std::vector<std::string> seen;
  for (const std::string& path : paths) {
    if (std::ranges::any_of(seen, [&](const std::string& s) { return EqualNoCase(s, path); })) continue;
    seen.push_back(path);
    if (Document* open = p_.editor.documents.Find(path, false)) {
      if (!open->Has(kDocCSource)) continue;
      DocumentLines lines(*open);
      if (Found f = FunctionIn(open->name, lines, p_.languages.FunctionsOf(*open))) return f;
    } else if (IsCFileName(path) && FileExists(path)) {
      LineList lines = ReadLines(path);
      FunctionList list;
      ScanCFunctions(lines, list);
      if (Found f = FunctionIn(path, lines, list)) return f;
    }
  }
  return std::nullopt;
}

// The browse file of a project document, made again when it is missing or older than the file.
const XrefFile* DefinitionFinder::Xref() {
  if (xrefRead_) return xref_ ? &*xref_ : nullptr;
  xrefRead_ = true;
  const ProjectRecord& project = p_.projects.current;
  if (!project.IsCurrent() || doc_.Has(kDocInternalBuffer)) return nullptr;
  std::string dir = !project.ProjectPath.empty() ? project.ProjectPath
                    : !project.SourcesDir.empty() ? project.SourcesDir
                                                   : DirName(doc_.name);
  std::string base = BaseName(doc_.name);
  std::size_t dot = base.rfind('.');
  std::string path = JoinPath(dir, (dot == std::string::npos ? base : base.substr(0, dot)) + ".xrf");
  if ((!FileExists(path) || FileTime(path) < FileTime(doc_.name)) && !p_.projects.compilerRoot.empty())
    RunBrowseInfo(p_.build, path);
  xref_ = XrefFile::Read(path);
  return xref_ ? &*xref_ : nullptr;
}

DefinitionFinder::Found DefinitionFinder::FromXref(bool withPrototypes) {
  const XrefFile* xrf = Xref();
  if (!xrf) return std::nullopt;
  for (const XrefSymbol& s : xrf->Find(word_, withPrototypes)) {
    if (s.file.empty()) continue;
    Document* open = p_.editor.documents.Find(s.file, false);
    std::optional<DocumentLines> inMemory;
    LineList onDisk;
    if (open) inMemory.emplace(*open);
    else onDisk = ReadLines(s.file);
    const LineSource& lines = open ? static_cast<const LineSource&>(*inMemory) : onDisk;
    DefinitionResult r{word_, s.file, s.line - 1, DefinitionText(lines, s.line, s.endLine), {}, false};
    if (Found f = Take(r)) return f;
  }
  return std::nullopt;
}

DefinitionFinder::Found DefinitionFinder::Structure(const std::string& name) {
  if (std::optional<SourceRange> r = CDefinitions(lines_).Structure(name)) return InDocument(*r);
  const XrefFile* xrf = Xref();
  if (!xrf) return std::nullopt;
  for (const XrefSymbol& s : xrf->Find(name, false)) {
    if (s.file.empty() || (s.kind != 'S' && s.kind != 'T' && s.kind != 't')) continue;
    return DefinitionResult{name, s.file, s.line - 1, DefinitionText(ReadLines(s.file), s.line, s.endLine), {}, false};
  }
  return std::nullopt;
}

// "object.member": the member's line in the structure the object is declared with.
DefinitionFinder::Found DefinitionFinder::Member() {
  if (object_.empty()) return std::nullopt;
  CDefinitions defs(lines_);
  std::optional<Declaration> declared;
  if (const FunctionEntry* f = p_.languages.FunctionAt(doc_, view_.set.caret.line)) {
    declared = defs.Argument(*f, object_);
    if (!declared) declared = defs.Local(*f, object_);
  }
  if (!declared) declared = defs.Global(object_);
  if (!declared || declared->typeName.empty()) return std::nullopt;
  Found body = Structure(declared->typeName);
  if (!body) return std::nullopt;
  for (std::size_t i = 1; i < body->text.size(); ++i) {
    const std::string& t = body->text[i];
    for (std::size_t at = t.find(word_); at != std::string::npos; at = t.find(word_, at + 1)) {
      bool alone = (at == 0 || !IsIdentifierChar(t[at - 1])) &&
                   (at + word_.size() >= t.size() || !IsIdentifierChar(t[at + word_.size()]));
      if (alone) return Take(DefinitionResult{word_, body->file, body->line + static_cast<int>(i), {t}, {}, false});
    }
  }
  return std::nullopt;
}

// An argument or a local of the function that holds the caret, with the structure it is of.
DefinitionFinder::Found DefinitionFinder::ArgumentOrLocal() {
  const FunctionEntry* f = p_.languages.FunctionAt(doc_, view_.set.caret.line);
  if (!f) return std::nullopt;
  std::string function = f->name;
  CDefinitions defs(lines_);
  const char* kind = "Argument";
  std::optional<Declaration> d = defs.Argument(*f, word_);
  if (!d) {
    kind = "Local";
    d = defs.Local(*f, word_);
  }
  if (!d) return std::nullopt;
  DefinitionResult r = InDocument(d->range);
  r.title = Format("%s %s %s( )", kind, word_.c_str(), function.c_str());
  r.shownOnly = true;
  if (!d->typeName.empty()) {
    if (Found structure = Structure(d->typeName)) r.text.insert(r.text.end(), structure->text.begin(), structure->text.end());
  }
  return Take(r);
}

bool DefinitionFinder::Run(bool show) {
  Host& host = p_.app.GetHost();
  std::optional<std::string> included;
  if (doc_.Has(kDocCSource)) included = IncludedName(lineText_);
  if (included) {
    std::string path = FindIncludedFile(*included, c_.IncludeDirectories(), DirName(doc_.name));
    if (!path.empty() && p_.app.OpenDocument(path)) return true;
    NotFound(*included);
    return false;
  }
  if (word_.empty()) {
    Say(Text(4592));
    return false;
  }
  if (!IsIdentifierChar(word_[0]) || (word_[0] >= '0' && word_[0] <= '9')) {
    Say(Format("'%s' is not an identifier", word_.c_str()));
    return false;
  }
  // The definition finder is the C language's: other documents have none.
  if (!doc_.Has(kDocCSource)) {
    NotFound(word_);
    return false;
  }
  if (word_ == "switch" && call_) return c_.ListCases(view_, word_, SwitchAt(lines_, caretLine_, start_));
  if (word_ == "case" || word_ == "default") {
    view_.set.anchor = {};
    view_.RequestRedraw(kRedrawAll);
    return c_.ListCases(view_, word_, EnclosingSwitch(lines_, caretLine_, start_));
  }
  Found found;
  if (call_) {
    if (c_.IsCKeyword(word_)) {
      NotFound(word_);
      return false;
    }
    found = ProjectFunction();
  }
  if (!found) found = Member();
  if (!found) found = FromXref(false);
  if (!found) {
    CDefinitions defs(lines_);
    if (std::optional<SourceRange> r = defs.Definition(word_)) found = Take(InDocument(*r));
  }
  if (!found) found = ArgumentOrLocal();
  if (!found) {
    CDefinitions defs(lines_);
    if (std::optional<Declaration> d = defs.Global(word_)) found = Take(InDocument(d->range));
  }
  // The last resort: declarations too, then the document's functions; when all that was found
  // is the caret's own line, the project's other files are searched before giving up.
  if (!found) found = FromXref(true);
  if (!found) found = FunctionIn(doc_.name, lines_, p_.languages.FunctionsOf(doc_));
  if (!found && ownLine_ && !call_) found = ProjectFunction();
  if (!found) {
    if (ownLine_) ErrorBox(host, FormatText(4049, word_.c_str()));
    else NotFound(word_);
    return false;
  }
  if (show || found->shownOnly || found->file.empty()) {
    c_.Displays().Show(*found);
    return false;
  }
  return c_.GoTo(*found);
}

void DefinitionCommands::Search(long argument) {
  View* view = p_.editor.Active();
  if (!view) return;
  if (const DefinitionResult* shown = displays_.Of(view->window)) {
    DefinitionResult there = *shown;  // the window may go away while the file opens
    GoTo(there);
    return;
  }
  NoteUndo(p_.editor, *view, kUndoCommand, 1158);
  DefinitionFinder finder(*this, *view);
  if (finder.Run(argument == -2)) return;
  // Nothing moved: the record would only take the caret back where it is.
  UndoLog& undo = p_.editor.undo;
  if (!undo.Empty() && undo.Last().kind == kUndoCommand && undo.Last().code == 1158) undo.DropLast();
}

}  // namespace mirel
