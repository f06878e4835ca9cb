/*
 * Wraps the settings registry for the IDE. Open walks Software, vot and Mirel, plus an optional
 * project subkey, and keeps the handles, and every read or write goes to the current key. All
 * values are strings, and numbers pass through ParseNumber and std::to_string. A first run, or a
 * vot key without the compiler key, finds and writes the compiler root during Open. Close releases
 * the keys and flushes, and the destructor closes a store left open.
 */
#include "shell/settings_store.h"

#include <cctype>
#include <cerrno>
#include <climits>

#include "shell/catalogue.h"
#include "shell/messages.h"
#include "shell/settings_compiler.h"

namespace mirel {

int ParseNumber(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    value = value * 10 + (text[i] - '0');
    // Stops once the value is past INT_MAX + 1, before long long can overflow; INT_MAX + 1 itself
    // is kept so "-2147483648" becomes INT_MIN, while "99999999999" is clamped to INT_MAX.
    if (value > static_cast<long long>(INT_MAX) + 1) break;
  }
  if (negative) value = -value;
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

SettingsStore::SettingsStore(Registry& registry, Host& host, ProgramLocation where)
    : registry_(registry), host_(host), where_(std::move(where)) {}

SettingsStore::~SettingsStore() {
  if (software_ != kNoKey) Close();
}

int SettingsStore::Open(std::string_view subkey, bool useSubkey) {
  // Reopening first closes and flushes the keys of an earlier Open.
  if (software_ != kNoKey) Close();
  // A damaged settings file is told once, by whoever opens the store first.
  if (std::string problem = registry_.TakeProblem(); !problem.empty()) {
    host_.RestoreFrame();
    host_.ShowBox(Text(406), problem, BoxIcon::Error);
  }
  software_ = registry_.OpenKey(kCurrentUser, "Software", RegAccess::Read);
  // Created only when it is absent; any other error is reported as a failed open.
  if (software_ == kNoKey && registry_.LastError() == ENOENT)
    software_ = registry_.CreateKey(kCurrentUser, "Software");
  if (software_ == kNoKey) return OpenFailed("Software");
  vot_ = registry_.OpenKey(software_, "vot", RegAccess::Full);
  if (vot_ == kNoKey && registry_.LastError() == ENOENT) {
    std::string root = DiscoverCompilerRoot(host_, where_);
    if (root.empty() || !WriteCompilerKey(registry_, host_, root)) {
      Close();
      return 0;
    }
    discoveredRoot_ = root;
    // Opened again after the compiler key is written; if it is still missing, the failure is
    // reported below.
    vot_ = registry_.OpenKey(software_, "vot", RegAccess::Full);
  } else if (vot_ != kNoKey && !where_.programPath.empty() && !HasCompilerKey(registry_)) {
    // Another tool made the IDE's key before any start of the IDE did, so the first run's step
    // never came: without it every later start and every new project reports a broken compiler
    // path. The start that knows where the program is does that step now; when it cannot, the
    // load reports the missing path as before.
    std::string root = DiscoverCompilerRoot(host_, where_);
    if (!root.empty() && WriteCompilerKey(registry_, host_, root)) discoveredRoot_ = root;
  }
  if (vot_ == kNoKey) return OpenFailed("Software\\vot");
  // Created when missing, opened otherwise.
  mirel_ = registry_.CreateKey(vot_, "Mirel");
  if (mirel_ == kNoKey) return OpenFailed("Software\\vot\\Mirel");
  current_ = mirel_;
  // An empty subkey leaves Mirel as the current key, even with useSubkey set.
  if (useSubkey && !subkey.empty()) {
    current_ = registry_.CreateKey(mirel_, subkey);
    if (current_ == kNoKey) return OpenFailed("Software\\vot\\Mirel\\<project>");
  }
  return 1;
}

int SettingsStore::OpenFailed(const char* key) {
  // Taken before Close, whose closing and flushing can change LastError.
  int error = registry_.LastError();
  Close();
  ErrorBox(host_, Format("Error %d opening the registry key %s", error, key));
  return 0;
}

int SettingsStore::Close() {
  // A project subkey is closed on its own; when current_ is mirel_, the loop below closes that
  // handle once.
  if (current_ != mirel_ && current_ != kNoKey) registry_.CloseKey(current_);
  for (RegKey key : {mirel_, vot_, software_})
    if (key != kNoKey) registry_.CloseKey(key);
  // Reset so the destructor skips Close afterwards and no handle is closed twice; Flush still runs
  // on every call.
  software_ = vot_ = mirel_ = current_ = kNoKey;
  // Closing the last key saved the changes; a failed save is tried once more here and told.
  return registry_.Flush() ? 1 : WriteFailed();
}

int SettingsStore::WriteFailed() {
  ErrorBox(host_, Format("Error %d writing to the registry", registry_.LastError()));
  return 0;
}

int SettingsStore::ReadString(std::string_view name, std::string& target) {
  return registry_.ReadValue(current_, name, target) ? 1 : 0;
}

int SettingsStore::ReadNumber(std::string_view name, int fallback) {
  std::string text;
  // Only a missing value gives the fallback; a present value with no digits, such as "abc", gives
  // 0.
  return ReadString(name, text) ? ParseNumber(text) : fallback;
}

int SettingsStore::WriteString(std::string_view name, std::string_view text) {
  if (!registry_.WriteValue(current_, name, text)) return WriteFailed();
  // Set only after a successful write, so settingsWritten never reports a write that failed.
  written_ = true;
  return 1;
}

int SettingsStore::WriteNumber(std::string_view name, int value) {
  return WriteString(name, std::to_string(value));
}

int SettingsStore::ReadStringById(unsigned id, std::string& target) {
  return ReadString(Text(id), target);
}

int SettingsStore::ReadNumberById(unsigned id, int fallback) { return ReadNumber(Text(id), fallback); }

int SettingsStore::WriteStringById(unsigned id, std::string_view text) {
  return WriteString(Text(id), text);
}

int SettingsStore::WriteNumberById(unsigned id, int value) { return WriteNumber(Text(id), value); }

int SettingsStore::DeleteSubkey(std::string_view name) {
  // Always works below Mirel, whatever the current key is, whereas ValueCount counts the current
  // key.
  return registry_.DeleteKey(mirel_, name) ? 1 : 0;
}

std::vector<std::string> SettingsStore::SubkeyNames() { return registry_.SubkeyNames(mirel_); }

std::size_t SettingsStore::ValueCount() { return registry_.ValueNames(current_).size(); }

}  // namespace mirel
