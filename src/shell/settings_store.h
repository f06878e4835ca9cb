#pragma once
// The IDE's key in the settings store ("Software\vot\Mirel" of the current user, one subkey per
// project) and the encoding of its values: every value is a string, numbers are decimal text.
#include <string>
#include <string_view>
#include <vector>

#include "platform/host.h"
#include "platform/registry.h"

namespace mirel {

// Where the program runs from; the first run looks for the compiler root there.
struct ProgramLocation {
  std::string programPath;  // the program's own path as it was started
  std::string currentDir;   // the current directory at start ("" when unknown)
};

// A number as the store reads it: leading blanks, an optional sign, then digits up to the first
// other character ("12abc" is 12, "" is 0); values beyond 32 bits stop at the nearest limit.
int ParseNumber(std::string_view text);

class SettingsStore {
 public:
  SettingsStore(Registry& registry, Host& host, ProgramLocation where = {});
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens "Software" for reading and "vot" for full access, then creates or opens "Mirel"; with
  // useSubkey, also creates or opens the subkey of "Mirel" and makes it the current key. The first
  // run (no "vot" yet) finds the compiler root and writes the compiler's key first.
  // 1, or 0 after reporting.
  int Open(std::string_view subkey = {}, bool useSubkey = false);
  // Closes the current key, "Mirel", "vot" and "Software", which saves what was written.
  // 1, or 0 after reporting a failed save.
  int Close();
  bool IsOpen() const { return mirel_ != kNoKey; }

  // 1 when read; else 0 and target emptied (missing, or 512 bytes or more with its zero).
  int ReadString(std::string_view name, std::string& target);
  int ReadNumber(std::string_view name, int fallback);
  // 1, or 0 after reporting "Error %d writing to the registry".
  int WriteString(std::string_view name, std::string_view text = {});
  int WriteNumber(std::string_view name, int value);
  // The same with the catalogue text of id as the name.
  int ReadStringById(unsigned id, std::string& target);
  int ReadNumberById(unsigned id, int fallback);
  int WriteStringById(unsigned id, std::string_view text = {});
  int WriteNumberById(unsigned id, int value);

  // Deletes a subkey of "Mirel" (a project) with everything below it. 1, or 0.
  int DeleteSubkey(std::string_view name);
  // The subkeys of "Mirel" in the order of creation.
  std::vector<std::string> SubkeyNames();
  // How many values the current key holds.
  std::size_t ValueCount();

  // A write succeeded since this store was made.
  bool settingsWritten() const { return written_; }
  // The compiler root found by the first run, "" when "vot" existed already.
  const std::string& discoveredRoot() const { return discoveredRoot_; }
  Registry& registry() { return registry_; }
  Host& host() { return host_; }

 private:
  int OpenFailed(const char* key);
  int WriteFailed();

  Registry& registry_;
  Host& host_;
  ProgramLocation where_;
  RegKey software_ = kNoKey, vot_ = kNoKey, mirel_ = kNoKey, current_ = kNoKey;
  bool written_ = false;
  std::string discoveredRoot_;
};

}  // namespace mirel
