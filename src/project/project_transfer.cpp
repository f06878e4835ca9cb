#include "project/project_transfer.h"

#include <cstdint>
#include <filesystem>
#include <fstream>

#include "platform/paths.h"
#include "project/project_lifecycle.h"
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
    if (name == "ProjectPath") {
      if (!havePath_) oldPath_ = ToLower(text);
      havePath_ = true;
      text = newDir_;
    } else if (name == "Name") {
      text = text.substr(0, kNameValueLength);
    } else if (name == "MakeDir") {
      // Only a directory right below the new project directory is made. The new name is final:
      // replacing the old path in it again would nest it when the new directory lies below.
      std::string last = LastComponent(text);
      if (!ValidProjectName(last)) return 0;
      text = JoinPath(newDir_, last);
      std::error_code ec;
      std::filesystem::create_directory(text, ec);
    } else if (name == "MakeName") {
      text = JoinPath(p_.compilerRoot, "bin/make");
    } else if (name == "Includes" &&
               (EndsWithNoCase(text, "/vot/include") || EndsWithNoCase(text, "\\vot\\include"))) {
      text = JoinPath(p_.compilerRoot, "include");
    } else {
      text = ReplaceAllNoCase(text, oldPath_, newDir_);
    }
    return p_.registry.WriteValue(key_, name, text) ? 1 : -1;
  }

 private:
  Projects& p_;
  RegKey key_;
  std::string newDir_;
  std::string oldPath_;
  bool havePath_ = false;
};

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
