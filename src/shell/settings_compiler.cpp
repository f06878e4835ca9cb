/*
 * Finds the compiler root, accepts a directory only when include/windows.h exists beneath it, and
 * records the root in the compiler's key as the include and library paths. A first run guesses the
 * root from the program's path and otherwise asks the user. Later starts take the root back as the
 * parent of the stored include path.
 */
#include "shell/settings_compiler.h"

#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

std::string WindowsHeader(const std::string& root) { return JoinPath(root, "include/windows.h"); }

}  // namespace

std::string GuessCompilerRoot(std::string_view programPath, std::string_view currentDir) {
  std::string root;
  size_t slash = programPath.find_last_of('/');
  // A path whose only slash is at the front, such as "/mirel", leaves the root empty, and it is
  // returned as "/".
  if (slash != std::string_view::npos) root = programPath.substr(0, slash);
  else if (!currentDir.empty()) root = currentDir;
  else return "";
  // The check ignores case: "/opt/vot/BIN/mirel" first gives "/opt/vot/BIN", then "/opt/vot".
  if (root.size() >= 4 && EqualNoCase(std::string_view(root).substr(root.size() - 4), "/bin"))
    root.resize(root.size() - 4);
  // Only one leading quote is removed, and only after the "/bin" check.
  if (!root.empty() && root.front() == '"') root.erase(0, 1);
  // Relative to the start directory, which a restored CurrentDir would change.
  return root.empty() ? "/" : AbsolutePath(root);
}

bool IsCompilerRoot(const std::string& root) { return FileExists(WindowsHeader(root)); }

std::string DiscoverCompilerRoot(Host& host, const ProgramLocation& where) {
  std::string root = GuessCompilerRoot(where.programPath, where.currentDir);
  if (!root.empty() && IsCompilerRoot(root)) return root;
  std::optional<std::string> chosen = host.ChooseDirectory(Text(94), Text(93));
  if (!chosen) return "";
  // An empty choice skips AbsolutePath and then fails the check below.
  root = chosen->empty() ? std::string() : AbsolutePath(*chosen);
  if (root.empty() || !IsCompilerRoot(root)) {
    ErrorBox(host, FormatText(4036, WindowsHeader(root).c_str()));
    return "";
  }
  return root;
}

int WriteCompilerKey(Registry& registry, Host& host, const std::string& root) {
  RegKey key = registry.CreateKey(kCurrentUser, kCompilerKey);
  bool ok = key != kNoKey &&
            registry.WriteValue(key, kIncludePathValue, JoinPath(root, "include")) &&
            registry.WriteValue(key, kLibraryPathValue, JoinPath(root, "lib"));
  // Taken before CloseKey, which can change LastError; a close failure counts only when both
  // writes succeeded, so the first error is the one reported.
  int error = registry.LastError();
  if (key != kNoKey && !registry.CloseKey(key) && ok) {
    ok = false;
    error = registry.LastError();
  }
  if (ok) return 1;
  ErrorBox(host, Format("Error %d writing to the registry", error));
  return 0;
}

bool HasCompilerKey(Registry& registry) {
  RegKey key = registry.OpenKey(kCurrentUser, kCompilerKey, RegAccess::Read);
  if (key == kNoKey) return false;
  registry.CloseKey(key);
  return true;
}

std::string CompilerRootFromRegistry(Registry& registry, Host& host) {
  std::string include;
  RegKey key = registry.OpenKey(kCurrentUser, kCompilerKey, RegAccess::Read);
  if (key != kNoKey) {
    registry.ReadValue(key, kIncludePathValue, include);
    registry.CloseKey(key);
  }
  size_t slash = include.find_last_of('/');
  if (slash == std::string::npos) {
    ErrorBox(host, 3963);
    return "";
  }
  // "/opt/vot/include" gives "/opt/vot" and "/include" gives "/"; a missing key or value leaves
  // include empty and is reported.
  return slash == 0 ? "/" : include.substr(0, slash);
}

}  // namespace mirel
