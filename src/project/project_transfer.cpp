#include "project/project_transfer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/paths.h"
#include "project/imported_paths.h"
#include "project/makefile_names.h"
#include "project/project_lifecycle.h"
#include "project/project_store.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

constexpr const char* kProjectKeyPrefix = "SOFTWARE\\vot\\Mirel\\";
constexpr std::size_t kValueLength = 1023, kNameValueLength = 99;

std::string ProjectKeyPath(const std::string& name) { return kProjectKeyPrefix + name; }

bool GetLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

// Every occurrence of from (ignoring case) replaced by to; the search goes on behind what was
// put in, so a new directory below the old one is not replaced again.
std::string ReplaceAllNoCase(const std::string& text, const std::string& from, const std::string& to) {
  if (from.empty()) return text;
  std::string lowerText = ToLower(text), lowerFrom = ToLower(from), out;
  size_t pos = 0;
  while (true) {
    size_t hit = lowerText.find(lowerFrom, pos);
    if (hit == std::string::npos) break;
    out += text.substr(pos, hit - pos) + to;
    pos = hit + from.size();
  }
  return out + text.substr(pos);
}

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && EqualNoCase(text.substr(text.size() - end.size()), end);
}

// The last component of a path written with either separator.
std::string LastComponent(const std::string& path) {
  size_t sep = path.find_last_of("/\\");
  return sep == std::string::npos ? path : path.substr(sep + 1);
}

enum class ValueKind { Path, IncludeList, Libraries, OpenFile, FileProcessor, Other };

// prefix, digits, then suffix, and nothing more.
bool IsNumbered(std::string_view name, std::string_view prefix, std::string_view suffix = {}) {
  if (name.size() <= prefix.size() + suffix.size() || !EqualNoCase(name.substr(0, prefix.size()), prefix))
    return false;
  name.remove_prefix(prefix.size());
  size_t digits = name.find_first_not_of("0123456789");
  if (digits == 0) return false;
  return digits == std::string_view::npos ? suffix.empty() : EqualNoCase(name.substr(digits), suffix);
}

ValueKind KindOfValue(const std::string& name) {
  for (const char* path : {"SourcesDir", "ErrorFile", "Exe", "DbgExeName", "DbgDir", "CurrentFile"})
    if (EqualNoCase(name, path)) return ValueKind::Path;
  if (EqualNoCase(name, Text(4140))) return ValueKind::Path;
  if (IsNumbered(name, "File")) return ValueKind::Path;
  // "File<n>Dependencies<k>", one of the files file n includes ("File<n>Dependencies" counts them).
  size_t deps = ToLower(name).find("dependencies");
  if (deps != std::string::npos && IsNumbered(name.substr(0, deps), "File") &&
      IsNumbered(name.substr(deps), "Dependencies"))
    return ValueKind::Path;
  if (EqualNoCase(name, "Includes")) return ValueKind::IncludeList;
  if (EqualNoCase(name, "Libraries")) return ValueKind::Libraries;
  if (IsNumbered(name, "OpenFile")) return ValueKind::OpenFile;
  if (IsNumbered(name, "FileProcessor")) return ValueKind::FileProcessor;
  return ValueKind::Other;
}

// Reads the lines after the key and stores them; false (key values kept so far) on a line the
// import refuses.
class Importer {
 public:
  Importer(Projects& p, RegKey key, std::string newDir)
      : p_(p), key_(key), newDir_(std::move(newDir)) {}

  // 1 stored, 0 refused, -1 the store failed.
  int Store(const std::string& line) {
    size_t nameEnd = line.find_first_of(" \t");
    std::string name = line.substr(0, nameEnd);
    if (name.empty()) return 1;
    size_t valueStart = nameEnd == std::string::npos ? line.size()
                                                      : line.find_first_not_of(" \t", nameEnd);
    std::string text = valueStart == std::string::npos ? "" : line.substr(valueStart, kValueLength);
    // The store finds value names without regard to case, so they are matched that way here.
    if (EqualNoCase(name, "ProjectPath")) {
      if (!havePath_) oldPath_ = ToLower(text);
      havePath_ = true;
      text = newDir_;
    } else if (EqualNoCase(name, "Name")) {
      text = text.substr(0, kNameValueLength);
    } else if (EqualNoCase(name, "MakeDir")) {
      // Only a directory right below the new project directory is made. The new name is final:
      // replacing the old path in it again would nest it when the new directory lies below.
      std::string last = LastComponent(text);
      if (!ValidProjectName(last)) return 0;
      text = JoinPath(newDir_, last);
      std::error_code ec;
      std::filesystem::create_directory(text, ec);
    } else if (EqualNoCase(name, "MakeName")) {
      text = JoinPath(p_.compilerRoot, "bin/make");
    } else if (EqualNoCase(name, "Includes") &&
               (EndsWithNoCase(text, "/vot/include") || EndsWithNoCase(text, "\\vot\\include"))) {
      text = JoinPath(p_.compilerRoot, "include");
    } else if (!ConfinePaths(name, text)) {
      return 0;
    }
    return p_.registry.WriteValue(key_, name, text) ? 1 : -1;
  }

 private:
  std::string Confine(const std::string& path) const {
    return ConfineImportedPath(path, oldPath_, newDir_);
  }
  // Each path a value names placed by the import rule; any other value has the old project path
  // replaced. False when a path leaves nothing usable.
  bool ConfinePaths(const std::string& name, std::string& text) const {
    if (text.empty()) return true;
    switch (KindOfValue(name)) {
      case ValueKind::Path:
        text = Confine(text);
        return !text.empty();
      case ValueKind::IncludeList: {
        std::string out;
        for (const auto& entry : IncludeDirectories(text))
          out += (out.empty() ? "" : ";") + MovedBelow(entry, oldPath_, newDir_).value_or(entry);
        text = out;
        return true;
      }
      case ValueKind::Libraries: {
        std::istringstream words(text);
        std::string word, out;
        while (words >> word) {
          bool isPath = word.find_first_of("/\\") != std::string::npos;
          out += (out.empty() ? "" : " ") + (isPath ? Confine(word) : word);
        }
        text = out;
        return true;
      }
      case ValueKind::OpenFile: {
        bool quoted = text[0] == '"';
        size_t end = quoted ? text.find('"', 1) : text.find(' ');
        if (end == std::string::npos) end = text.size();
        std::string file = Confine(text.substr(quoted, end - quoted));
        text = "\"" + file + "\"" + text.substr(std::min(end + quoted, text.size()));
        return !file.empty();
      }
      case ValueKind::FileProcessor: {
        size_t first = text.find('#'), last = text.rfind('#');
        if (first == std::string::npos || first == last) return true;
        std::string input = Confine(text.substr(0, first)), output = Confine(text.substr(last + 1));
        text = input + text.substr(first, last + 1 - first) + output;
        return !input.empty() && !output.empty();
      }
      case ValueKind::Other:
        text = ReplaceAllNoCase(text, oldPath_, newDir_);
        return true;
    }
    return true;
  }

  Projects& p_;
  RegKey key_;
  std::string newDir_;
  std::string oldPath_;
  bool havePath_ = false;
};

// A project the store holds under name, whatever its case, is replaced only when the user
// agrees; false when it stays.
bool MakeRoomFor(Projects& projects, const std::string& name) {
  SettingsStore store(projects.registry, projects.host);
  if (!store.Open()) return false;
  std::string existing;
  for (const auto& project : store.SubkeyNames())
    if (EqualNoCase(project, name)) existing = project;
  store.Close();
  if (existing.empty()) return true;
  if (!AskYesNo(projects.host, Format("A project named '%s' exists already. Replace it with the "
                                      "imported project '%s'?",
                                      existing.c_str(), name.c_str())))
    return false;
  if (EqualNoCase(projects.current.name, existing)) SaveAndCloseProject(projects);
  projects.list.Remove(existing);
  Registry& reg = projects.registry;
  if (!reg.DeleteKey(kCurrentUser, ProjectKeyPath(existing))) {
    ErrorBox(projects.host, Format("Error %d writing to the registry", reg.LastError()));
    return false;
  }
  return true;
}

}  // namespace

int ExportProject(Projects& projects, const std::string& name, const std::string& file) {
  Host& host = projects.host;
  std::string path = file.empty() ? JoinPath(projects.currentDir, ToLower(name + ".prj")) : file;
  if (FileExists(path) && !AskYesNo(host, FormatText(4379, path.c_str()))) return 0;
  Registry& reg = projects.registry;
  RegKey key = reg.OpenKey(kCurrentUser, ProjectKeyPath(name), RegAccess::Read);
  if (key == kNoKey) {
    ErrorBox(host, FormatText(4386, name.c_str()));
    return 0;
  }
  std::string sources;
  if (!reg.ReadValue(key, "SourcesDir", sources, SIZE_MAX)) {
    reg.CloseKey(key);
    ErrorBox(host, "Impossible to read the old project path");
    return 0;
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << kProjectFileMarker << "\n" << ProjectKeyPath(name) << "\n";
  out << "ProjectPath\t" << sources << "\n";
  for (const auto& value : reg.ValueNames(key)) {
    std::string text;
    reg.ReadValue(key, value, text, SIZE_MAX);
    out << value << "\t" << text << "\n";
  }
  reg.CloseKey(key);
  out.close();
  if (!out) {
    ErrorBox(host, FormatText(1154, path.c_str()));
    return 0;
  }
  InfoBox(host, FormatText(422, name.c_str(), path.c_str()));
  return 1;
}

std::string ImportProject(Projects& projects, const std::string& file) {
  Host& host = projects.host;
  std::ifstream in(file, std::ios::binary);
  std::string line;
  // The marker line must end with a newline: a file holding only the marker is not a project.
  bool marked = GetLine(in, line) && line == kProjectFileMarker && !in.eof();
  std::string keyPath;
  marked = marked && GetLine(in, keyPath);
  std::string prefix = kProjectKeyPrefix;
  std::string name = keyPath.size() > prefix.size() ? keyPath.substr(prefix.size()) : "";
  // Only a project key of the IDE is written, under a name a project may bear.
  if (!marked || !EqualNoCase(keyPath.substr(0, prefix.size()), prefix) || !ValidProjectName(name)) {
    ErrorBox(host, 4584);
    return "";
  }
  if (name.size() > kProjectKeyNameLength) {
    ErrorBox(host, Format("The project name %s is too long: names of at most %d characters can be "
                          "kept",
                          name.c_str(), static_cast<int>(kProjectKeyNameLength)));
    return "";
  }
  if (!MakeRoomFor(projects, name)) return "";
  std::string newDir = DirName(AbsolutePath(file));
  projects.SetCurrentDir(newDir);
  Registry& reg = projects.registry;
  RegKey key = reg.CreateKey(kCurrentUser, ProjectKeyPath(name));
  if (key == kNoKey) {
    ErrorBox(host, Format("Error %d writing to the registry", reg.LastError()));
    return "";
  }
  Importer importer(projects, key, newDir);
  int stored = 1;
  while (stored == 1 && GetLine(in, line)) stored = importer.Store(line);
  int error = reg.LastError();
  bool closed = reg.CloseKey(key);
  if (stored == 0) {
    // A refused file leaves no project behind.
    reg.DeleteKey(kCurrentUser, ProjectKeyPath(name));
    reg.Flush();
    ErrorBox(host, 4584);
    return "";
  }
  if (stored < 0 || !closed) {
    ErrorBox(host, Format("Error %d writing to the registry", stored < 0 ? error : reg.LastError()));
    return "";
  }
  projects.list.Add(name);
  return name;
}

}  // namespace mirel
