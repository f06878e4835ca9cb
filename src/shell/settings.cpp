/*
 * Loads the IDE's settings at start-up and saves them at exit, each through one SettingsStore
 * session. VisitValues fixes the order of every value, and two visitors walk it: ValueReader lays
 * what the store holds over the defaults, and ValueWriter writes each field until the first
 * failure. Loading settles the compiler root first, because the defaults need it, and afterwards
 * corrects a few values in SettleReadValues. The hooks run at their places in the order while the
 * store is open; loadProject and saveProject run only after it is closed.
 */
#include "shell/settings.h"

#include <cstdio>

#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/settings_compiler.h"

namespace mirel {

namespace {

// Catalogue ids whose texts name the two debugger values; Text looks them up each time the list is
// walked.
constexpr unsigned kDebuggerArgumentsName = 4522, kDebuggerExeNameName = 4523;
// A missing BackupFile reads as this and changes nothing.
constexpr int kNoBackupFileValue = 32000;

// An unset projectOpen hook counts as no project open, so the open documents are then read and
// written with the IDE key.
bool ProjectOpen(const SettingsHooks& hooks) { return hooks.projectOpen && hooks.projectOpen(); }

// Every value of the IDE key in the order it is written; the reader and the writer below walk the
// same list, so the two cannot drift apart.
template <class Visitor>
void VisitValues(Settings& s, Visitor& v) {
  v.Rect("StatusBar", s.statusBar);
  v.Number("Tabsize", s.tabsize);
  v.Number("FindFlags", s.findFlags);
  v.Number("CommentColor", s.commentColor);
  v.Number("KeywordColor", s.keywordColor);
  v.Number("OutputWndHeight", s.outputWndHeight);
  v.Number("EditorFlags", s.editorFlags);
  v.Number("Grep", s.grep);
  v.Number("FontHeight", s.fontHeight);
  v.Number("FontStyle", s.fontStyle);
  v.Number("Print", s.print);
  v.Number("FrameZoomed", s.frameZoomed);
  v.Number("FontFamily", s.fontFamily);
  v.Number("TextColor", s.textColor);
  v.Number("BackgroundColor", s.backgroundColor);
  v.Text("PrinterFontName", s.printerFontName);
  v.Number("PrinterFontSize", s.printerFontSize);
  v.Number("SubScroll", s.subScroll);
  v.List(s.utilities, ReadUtilities, WriteUtilities);
  v.Hook(v.hooks.loadLanguages, v.hooks.saveLanguages);
  v.List(s.macros, ReadMacros, WriteMacros);
  v.List(s.accelerators, ReadAccelerators, WriteAccelerators);
  v.Hook(v.hooks.loadProjectValues, v.hooks.saveProjectValues);
  v.Number("IncludeFlags", s.includeFlags);
  v.Text("WinHelpDataBase", s.winHelpDataBase);
  v.Text("WinHelpComp", s.winHelpComp);
  v.Text("CurrentDir", s.currentDir);
  v.Text("FontName", s.fontName);
  v.Text(Text(kDebuggerArgumentsName), s.debuggerArguments);
  v.Text("DebuggerDir", s.debuggerDir);
  v.Text(Text(kDebuggerExeNameName), s.debuggerExeName);
  v.Number("DebuggerFlags", s.debuggerFlags);
  v.Text("CurrentFile", s.currentFile);
  v.Number("FrameX", s.frameX);
  v.Number("FrameY", s.frameY);
  v.Number("FrameCX", s.frameCX);
  v.Number("FrameCY", s.frameCY);
  // Checked on every walk, so loading and saving both leave the stored list alone while a project
  // is open.
  if (!ProjectOpen(v.hooks)) v.List(s.openFiles, ReadOpenFiles, WriteOpenFiles);
}

struct ValueReader {
  SettingsStore& store;
  const SettingsHooks& hooks;

  template <class T>
  void Number(const char* name, T& field) {
    // ReadNumber gets the field's current value as its fallback, so a missing value keeps the
    // default; the parsed int is converted back to the field's own type.
    field = static_cast<T>(store.ReadNumber(name, static_cast<int>(field)));
  }
  void Text(const char* name, std::string& field) {
    // Read into a temporary so that a failed read leaves the default in the field.
    std::string text;
    if (store.ReadString(name, text)) field = std::move(text);
  }
  void Rect(const char* name, ScreenRect& rect) {
    std::string text;
    if (!store.ReadString(name, text)) return;
    // Cleared first so that fields absent from the text stay 0: "10,20" gives left 10, top 20 and
    // right and bottom 0, which Empty reports as empty.
    rect = {};
    std::sscanf(text.c_str(), "%d,%d,%d,%d", &rect.left, &rect.top, &rect.right, &rect.bottom);
  }
  template <class T, class Read, class Write>
  void List(std::vector<T>& list, Read read, Write) {
    // The whole list is replaced by what the store holds, which is an empty list when its count is
    // missing.
    list = read(store);
  }
  template <class Load, class Save>
  void Hook(const Load& load, const Save&) {
    // An unset load hook is skipped.
    if (load) load(store);
  }
};

struct ValueWriter {
  SettingsStore& store;
  const SettingsHooks& hooks;
  bool ok = true;  // the first failed write stops the rest

  template <class T>
  void Number(const char* name, T& field) {
    // Every field goes out as a decimal int, so the unsigned colours and 16-bit fields are
    // converted to int first.
    ok = ok && store.WriteNumber(name, static_cast<int>(field));
  }
  void Text(const char* name, std::string& field) { ok = ok && store.WriteString(name, field); }
  void Rect(const char* name, ScreenRect& r) {
    // The same "left,top,right,bottom" text that ValueReader::Rect scans back.
    ok = ok && store.WriteString(name, Format("%d,%d,%d,%d", r.left, r.top, r.right, r.bottom));
  }
  template <class T, class Read, class Write>
  void List(std::vector<T>& list, Read, Write write) {
    ok = ok && write(store, list);
  }
  template <class Load, class Save>
  void Hook(const Load&, const Save& save) {
    // An unset save hook writes nothing and does not count as a failure.
    if (save) ok = ok && save(store);
  }
};

// What the program falls back to when the store gives no compiler root.
std::string ProgramDirectory(const ProgramLocation& where) {
  // When the program path has no directory, the start directory is used as given, without
  // AbsolutePath.
  std::string dir = DirName(where.programPath);
  return dir.empty() ? where.currentDir : AbsolutePath(dir);
}

// Values whose reading does more than take the text or the number.
void SettleReadValues(SettingsStore& store, Settings& s, const Settings& defaults) {
  // A stored 0 or a negative sub-scroll step is raised to 1.
  if (s.subScroll < 1) s.subScroll = 1;
  if (s.fontName.empty()) s.fontName = defaults.fontName;
  // A help file that does not exist on disk falls back to the one under the compiler root.
  if (!FileExists(s.winHelpDataBase)) s.winHelpDataBase = defaults.winHelpDataBase;
  // The text "untitled" reads back as no current file.
  if (s.currentFile == "untitled") s.currentFile.clear();
  // An older installation kept the backup switch apart: it turns backups on once.
  if (store.ReadNumber("BackupFile", kNoBackupFileValue) == 1) {
    // Only a stored 1 sets the backup bit; a missing value reads as kNoBackupFileValue and leaves
    // the flags alone.
    s.editorFlags |= kGenerateBackups;
    // Rewritten as 0 so that the next load no longer matches, and backups turned off later stay
    // off.
    store.WriteNumber("BackupFile", 0);
  }
}

}  // namespace

// Only the parts that depend on the compiler root and start directory are set here; every other
// default comes from the Settings member initializers.
Settings DefaultSettings(const std::string& compilerRoot, const std::string& startDir) {
  Settings s;
  s.winHelpDataBase = JoinPath(compilerRoot, "bin/win32.hlp");
  s.currentDir = startDir;
  s.debuggerDir = startDir;
  return s;
}

int LoadAllSettings(Registry& registry, Host& host, const ProgramLocation& where,
                    SettingsLoad& out, const SettingsHooks& hooks) {
  SettingsStore store(registry, host, where);
  // Without a store the result is the defaults with the program's directory as root, with no value
  // read and no hook called, and the return is 0.
  if (!store.Open()) {
    out.compilerRoot = ProgramDirectory(where);
    out.settings = DefaultSettings(out.compilerRoot, where.currentDir);
    return 0;
  }
  // The root is tried in this order: the one found by a first run inside Open, then the parent of
  // the compiler key's include path, then, after a message, the program's directory.
  out.compilerRoot = store.discoveredRoot();
  if (out.compilerRoot.empty()) out.compilerRoot = CompilerRootFromRegistry(registry, host);
  if (out.compilerRoot.empty()) {
    ErrorBox(host, "Incorrect value for Include path in the registry\nKey: includePath");
    out.compilerRoot = ProgramDirectory(where);
  }
  // Kept apart because SettleReadValues needs the defaults after reading has overwritten
  // out.settings.
  Settings defaults = DefaultSettings(out.compilerRoot, where.currentDir);
  out.settings = defaults;
  ValueReader reader{store, hooks};
  VisitValues(out.settings, reader);
  SettleReadValues(store, out.settings, defaults);
  store.Close();
  // Runs whatever Close returned; the load still returns 1.
  if (hooks.loadProject) hooks.loadProject();
  return 1;
}

int SaveAllSettings(Registry& registry, Host& host, const ProgramLocation& where,
                    const Settings& settings, const SettingsHooks& hooks) {
  SettingsStore store(registry, host, where);
  if (!store.Open()) return 0;
  // A copy, because VisitValues takes Settings by non-const reference for both visitors.
  Settings values = settings;
  ValueWriter writer{store, hooks};
  VisitValues(values, writer);
  // Closing saves what was written, also after a failed write.
  if (!store.Close() || !writer.ok) return 0;
  // Runs only when every IDE value was written and saved, and its result becomes the result.
  return hooks.saveProject ? hooks.saveProject() : 1;
}

}  // namespace mirel
