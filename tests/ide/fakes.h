#pragma once
// Documents and settings kept in memory, and an application on them in a temporary directory.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <thread>
#include <fstream>
#include <map>

#include <gtest/gtest.h>

#include "ide/application.h"
#include "platform/memory_mdi.h"
#include "platform/paths.h"
#include "platform/scripted_host.h"

namespace mirel::ide_test {

struct FakeDocument {
  std::string name;
  bool modified = false, internal = false, readOnly = false, cSource = true, selection = false;
  bool saveFails = false;
  int saves = 0, topLine = 0, caretLine = 1;
  // The default single line matches the "int x;\n" that AppFixture::File writes.
  std::vector<std::string> lines{"int x;"};
  std::vector<FunctionLine> functions;
  std::string word;
};

// Documents are keyed by id, and every accessor uses map::at, so an unknown id throws
// std::out_of_range.
class FakeDocuments : public DocumentPort {
 public:
  std::map<DocumentId, FakeDocument> docs;
  std::string clipboard;
  int changeChecks = 0;
  // A listed name makes Open return 0 without creating a document.
  std::vector<std::string> refused;  // names whose opening fails

  FakeDocument& Doc(DocumentId id) { return docs.at(id); }
  // The name comparison ignores case, and the search returns 0, never a valid id, when nothing
  // matches.
  DocumentId Find(const std::string& path) const {
    for (const auto& [id, d] : docs)
      if (EqualNoCase(d.name, path)) return id;
    return 0;
  }

  // Each successful call makes a new document, even for a path that is already open. A refused
  // path leaves the id counter untouched.
  DocumentId Open(const std::string& path) override {
    for (const auto& r : refused)
      if (r == path) return 0;
    docs[next_] = FakeDocument();
    docs[next_].name = path;
    // Only names whose Extension is "c" count as C source.
    docs[next_].cSource = Extension(path) == "c";
    return next_++;
  }
  void Close(DocumentId doc) override { docs.erase(doc); }
  std::string Name(DocumentId doc) const override { return docs.at(doc).name; }
  void Rename(DocumentId doc, const std::string& path) override {
    docs.at(doc).name = path;
    // Renaming also clears the internal mark.
    docs.at(doc).internal = false;
  }
  bool Save(DocumentId doc) override {
    auto& d = docs.at(doc);
    // A failing save leaves both the modified flag and the save count as they were.
    if (d.saveFails) return false;
    ++d.saves;
    d.modified = false;
    return true;
  }
  bool Modified(DocumentId doc) const override { return docs.at(doc).modified; }
  void SetModified(DocumentId doc) override { docs.at(doc).modified = true; }
  bool Internal(DocumentId doc) const override { return docs.at(doc).internal; }
  bool ReadOnly(DocumentId doc) const override { return docs.at(doc).readOnly; }
  bool CSource(DocumentId doc) const override { return docs.at(doc).cSource; }
  bool HasSelection(DocumentId doc) const override { return docs.at(doc).selection; }
  int LineCount(DocumentId doc) const override { return static_cast<int>(docs.at(doc).lines.size()); }
  int TopLine(DocumentId doc) const override { return docs.at(doc).topLine; }
  void ScrollTo(DocumentId doc, int top) override { docs.at(doc).topLine = top; }
  int CaretLine(DocumentId doc) const override { return docs.at(doc).caretLine; }
  void GoToLine(DocumentId doc, int line) override { docs.at(doc).caretLine = line; }
  void AppendLines(DocumentId doc, const std::vector<std::string>& lines) override {
    auto& l = docs.at(doc).lines;
    l.insert(l.end(), lines.begin(), lines.end());
  }
  void Redraw(DocumentId) override {}
  std::vector<FunctionLine> Functions(DocumentId doc) const override { return docs.at(doc).functions; }
  std::string WordAtCaret(DocumentId doc) const override { return docs.at(doc).word; }
  // This copies the document's first line whatever the selection is.
  void CopySelection(DocumentId doc) override { clipboard = docs.at(doc).lines.front(); }
  std::string ClipboardText() const override { return clipboard; }
  void SetClipboardText(const std::string& text) override { clipboard = text; }
  void CheckChangedOnDisk() override { ++changeChecks; }

 private:
  // Ids start at 1 because 0 is the "no document" value that Open and Find return.
  DocumentId next_ = 1;
};

class FakeSettings : public SettingsPort {
 public:
  Settings stored;
  // Load hands this string out as the compiler root, and startup puts its bin directory in front
  // of PATH.
  std::string root = "/opt/vot";
  bool loadFails = false;
  int saves = 0;

  bool Load(Settings& s, std::string& compilerRoot) override {
    // When loading fails, both out-parameters keep whatever the caller put in them.
    if (loadFails) return false;
    s = stored;
    compilerRoot = root;
    return true;
  }
  bool Save(const Settings& s) override {
    stored = s;
    ++saves;
    return true;
  }
};

// A host that also records the help viewer's pages.
class HelpHost : public ScriptedHost {
 public:
  std::vector<std::string> helpPages;
  int helpQuits = 0;
  void ShowHelp(std::string_view page) override { helpPages.emplace_back(page); }
  void QuitHelp() override { ++helpQuits; }
};

// One application in a fresh temporary directory, with its own channel socket.
struct AppFixture : ::testing::Test {
  std::filesystem::path dir;
  HelpHost host;
  MemoryMdi mdi;
  FakeDocuments docs;
  FakeSettings settings;
  std::string cwd, path = "/usr/bin";
  AppHooks hooks;
  std::unique_ptr<Application> app;

  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The test name and the process id make the directory differ per test and per process.
    // remove_all clears anything an earlier run with the same name left behind.
    dir = std::filesystem::temp_directory_path() /
          (std::string("mirel-ide-") + info->name() + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    cwd = dir.string();
  }
  void TearDown() override {
    app.reset();
    std::filesystem::remove_all(dir);
  }

  Environment Env(const std::string& channel = "") {
    Environment env;
    env.programFile = (dir / "bin" / "mirel").string();
    env.programDir = (dir / "bin").string();
    // By default every Application made from Env in one test shares this channel path, which lets
    // a second instance find the first.
    env.channelPath = channel.empty() ? (dir / "run" / "instance").string() : channel;
    env.currentDirectory = [this] { return cwd; };
    env.changeDirectory = [this](const std::string& d) {
      // A non-directory is refused: the lambda returns false and cwd stays as it was.
      if (!IsDirectory(d)) return false;
      cwd = d;
      return true;
    };
    env.getPath = [this] { return path; };
    env.setPath = [this](const std::string& p) { path = p; };
    return env;
  }
  Application& Make() {
    app = std::make_unique<Application>(host, mdi, docs, settings, Env(), hooks);
    return *app;
  }
  Application& Start(const std::string& line) {
    Make().Start(line);
    return *app;
  }
  std::string File(const std::string& name) {
    auto p = dir / name;
    // Parent directories are created, so names such as "Src/A.c" work.
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p) << "int x;\n";
    return p.string();
  }
  std::vector<std::string> OpenNames() {
    std::vector<std::string> names;
    // Names come out in the order of the Application's window list.
    for (const auto& w : app->State().windows) names.push_back(docs.Name(w.document));
    return names;
  }
};

}  // namespace mirel::ide_test
