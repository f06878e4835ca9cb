#pragma once
// The tree of the settings store in memory and its text file (the format is described at the
// top of registry_format.cpp).
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mirel {

// Limits that keep a hand-edited file from exhausting the program.
inline constexpr std::size_t kMaxKeyNameLength = 255;
inline constexpr std::size_t kMaxKeyDepth = 512;

struct RegNode {
  std::string name;
  std::vector<std::pair<std::string, std::string>> values;  // in the order of creation
  std::vector<std::unique_ptr<RegNode>> children;            // in the order of creation

  RegNode* Child(std::string_view childName);
  RegNode* AddChild(std::string_view childName);  // the existing child, or a new one at the end
  bool RemoveChild(std::string_view childName);
  std::string* Value(std::string_view valueName);
  void SetValue(std::string_view valueName, std::string_view value);
  bool RemoveValue(std::string_view valueName);

  // The node at path below this one, or nullptr.
  RegNode* Find(const std::vector<std::string>& path);
  // The node at path, created with every missing level.
  RegNode* Make(const std::vector<std::string>& path);
  std::unique_ptr<RegNode> Clone() const;
};

// One change this program made, replayed onto the file's contents when saving.
struct RegChange {
  enum Kind { CreateKey, DeleteKey, SetValue, DeleteValue } kind;
  std::vector<std::string> path;
  std::string name;
  std::string value;
};

// A key name component is 1..255 bytes without a backslash or control characters.
bool ValidKeyName(std::string_view name);
// Appends the levels of "A\B\C" to path; false when a level is not a valid name or the path
// would grow deeper than the limit.
bool AppendKeyPath(std::string_view text, std::vector<std::string>& path);

// A value name or a value as the file writes it: on one line, every byte readable again.
std::string EscapeRegistryName(std::string_view name);
std::string EscapeRegistryValue(std::string_view value);

std::string SerializeRegistry(const RegNode& root);

struct RegistryParseError {
  int line;
  std::string why;
};
// The tree of a file's text and the first fault found (error), if any. A fault costs only its
// line (a bad key line, the key's values too); nullptr when the text is no settings file at all.
std::unique_ptr<RegNode> ParseRegistry(std::string_view text,
                                       std::optional<RegistryParseError>& error);

}  // namespace mirel
