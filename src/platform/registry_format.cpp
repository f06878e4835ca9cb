// The settings file is plain text, one item a line, so that a person can read and mend it:
//
//   # Mirel settings. Written by Mirel; edit only while it is not running.
//   mirel-registry 1
//   [Software]
//   [Software\vot]
//   [Software\vot\Mirel]
//   Tabsize = 4
//   PrinterFontName = Courier New
//   end
//
// - Lines starting with "#" and empty lines are ignored; a trailing carriage return is dropped.
// - The first other line is the format line "mirel-registry 1".
// - "[A\B\C]" starts a key, named by its full path from the user's top key; every key is listed,
//   also those without values, parents before children, in the order of creation.
// - "name = value" is a value of the key above it, in the order of creation. The name ends at the
//   first "=", which must have one blank on either side; the value is the rest of the line.
// - Names and values escape what would break a line: "\\" a backslash, "\n", "\r", "\t", and
//   "\xHH" any other byte below 0x20 or 0x7F. Names also escape "=" and a leading "[" or "#";
//   values also escape a final blank. Every other byte stands for itself (UTF-8 stays readable).
// - The last line is "end": a file without it was cut short and counts as damaged.
#include "platform/registry_format.h"

#include <cstdio>

#include "platform/paths.h"

namespace mirel {

namespace {

constexpr std::string_view kFormatLine = "mirel-registry 1";
constexpr std::string_view kEndLine = "end";

bool IsControl(unsigned char c) { return c < 0x20 || c == 0x7F; }

void AppendEscaped(std::string& out, unsigned char c) {
  switch (c) {
    case '\\': out += "\\\\"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    default: {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
}

}  // namespace

std::string EscapeRegistryName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    bool lineStart = i == 0 && (c == '[' || c == '#');
    if (IsControl(c) || c == '\\' || c == '=' || lineStart) AppendEscaped(out, c);
    else out += static_cast<char>(c);
  }
  return out;
}

std::string EscapeRegistryValue(std::string_view value) {
  std::string out;
  for (size_t i = 0; i < value.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    bool finalBlank = c == ' ' && i + 1 == value.size();
    if (IsControl(c) || c == '\\' || finalBlank) AppendEscaped(out, c);
    else out += static_cast<char>(c);
  }
  return out;
}

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool Unescape(std::string_view text, std::string& out) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == text.size()) return false;
    switch (text[i]) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case 'x': {
        int hi = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
        int lo = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
        if (hi < 0 || lo < 0) return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return false;
    }
  }
  return true;
}

void Serialize(const RegNode& node, std::string& keyPath, std::string& out) {
  for (const auto& child : node.children) {
    size_t mark = keyPath.size();
    if (!keyPath.empty()) keyPath += '\\';
    keyPath += child->name;
    out += '[';
    out += keyPath;
    out += "]\n";
    for (const auto& [name, value] : child->values) {
      out += EscapeRegistryName(name);
      out += " = ";
      out += EscapeRegistryValue(value);
      out += '\n';
    }
    Serialize(*child, keyPath, out);
    keyPath.resize(mark);
  }
}

}  // namespace

RegNode* RegNode::Child(std::string_view childName) {
  for (auto& child : children)
    if (EqualNoCase(child->name, childName)) return child.get();
  return nullptr;
}

RegNode* RegNode::AddChild(std::string_view childName) {
  if (RegNode* existing = Child(childName)) return existing;
  children.push_back(std::make_unique<RegNode>());
  children.back()->name = childName;
  return children.back().get();
}

bool RegNode::RemoveChild(std::string_view childName) {
  for (auto it = children.begin(); it != children.end(); ++it) {
    if (EqualNoCase((*it)->name, childName)) {
      children.erase(it);
      return true;
    }
  }
  return false;
}

std::string* RegNode::Value(std::string_view valueName) {
  for (auto& [name, value] : values)
    if (EqualNoCase(name, valueName)) return &value;
  return nullptr;
}

void RegNode::SetValue(std::string_view valueName, std::string_view value) {
  if (std::string* existing = Value(valueName)) *existing = value;
  else values.emplace_back(std::string(valueName), std::string(value));
}

bool RegNode::RemoveValue(std::string_view valueName) {
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (EqualNoCase(it->first, valueName)) {
      values.erase(it);
      return true;
    }
  }
  return false;
}

RegNode* RegNode::Find(const std::vector<std::string>& path) {
  RegNode* node = this;
  for (const auto& part : path)
    if (!(node = node->Child(part))) return nullptr;
  return node;
}

RegNode* RegNode::Make(const std::vector<std::string>& path) {
  RegNode* node = this;
  for (const auto& part : path) node = node->AddChild(part);
  return node;
}

std::unique_ptr<RegNode> RegNode::Clone() const {
  auto copy = std::make_unique<RegNode>();
  copy->name = name;
  copy->values = values;
  for (const auto& child : children) copy->children.push_back(child->Clone());
  return copy;
}

bool AppendKeyPath(std::string_view text, std::vector<std::string>& path) {
  size_t start = 0;
  while (true) {
    size_t slash = text.find('\\', start);
    std::string_view part =
        text.substr(start, slash == std::string_view::npos ? slash : slash - start);
    if (!ValidKeyName(part) || path.size() == kMaxKeyDepth) return false;
    path.emplace_back(part);
    if (slash == std::string_view::npos) return true;
    start = slash + 1;
  }
}

bool ValidKeyName(std::string_view name) {
  if (name.empty() || name.size() > kMaxKeyNameLength) return false;
  for (char c : name)
    if (c == '\\' || IsControl(static_cast<unsigned char>(c))) return false;
  return true;
}

std::string SerializeRegistry(const RegNode& root) {
  std::string out = "# Mirel settings. Written by Mirel; edit only while it is not running.\n";
  out += kFormatLine;
  out += '\n';
  std::string keyPath;
  Serialize(root, keyPath, out);
  out += kEndLine;
  out += '\n';
  return out;
}

std::unique_ptr<RegNode> ParseRegistry(std::string_view text,
                                       std::optional<RegistryParseError>& error) {
  auto root = std::make_unique<RegNode>();
  RegNode* key = nullptr;
  bool sawFormat = false, sawEnd = false;
  int lineNumber = 0;
  // The first fault is told; the lines after it are still read, so that one bad line costs no
  // more than itself (the values of a key whose line is bad go with it).
  auto fail = [&](const char* why) {
    if (!error) error = RegistryParseError{lineNumber, why};
  };
  size_t pos = 0;
  std::vector<std::string> path;
  std::string name, value;
  while (pos < text.size()) {
    size_t newline = text.find('\n', pos);
    std::string_view line = text.substr(pos, newline == std::string_view::npos ? newline : newline - pos);
    pos = newline == std::string_view::npos ? text.size() : newline + 1;
    ++lineNumber;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#') continue;
    if (!sawFormat) {
      if (line != kFormatLine) {
        fail("not a settings file of this version");
        return nullptr;
      }
      sawFormat = true;
      continue;
    }
    if (sawEnd) fail("text after the end line");
    if (line.find('\0') != std::string_view::npos) {
      fail("a zero byte");
    } else if (line == kEndLine) {
      sawEnd = true;
    } else if (line.front() == '[') {
      path.clear();
      key = nullptr;
      if (line.size() < 3 || line.back() != ']') fail("a broken key line");
      else if (!AppendKeyPath(line.substr(1, line.size() - 2), path)) fail("a bad key name");
      else key = root->Make(path);
    } else {
      size_t equal = line.find('=');
      // An empty value may have lost its blank after "=" to an editor.
      bool emptyValue = equal + 1 == line.size();
      std::string_view valueText =
          emptyValue || equal == std::string_view::npos ? std::string_view() : line.substr(equal + 2);
      if (equal == std::string_view::npos || equal == 0 || line[equal - 1] != ' ' ||
          (!emptyValue && line[equal + 1] != ' '))
        fail("a line that is neither a key nor \"name = value\"");
      else if (!key) fail("a value before the first key");
      else if (!Unescape(line.substr(0, equal - 1), name) || !Unescape(valueText, value))
        fail("a bad escape");
      else key->SetValue(name, value);
    }
  }
  if (!sawFormat) {
    ++lineNumber;
    fail("not a settings file of this version");
    return nullptr;
  }
  if (!sawEnd) {
    ++lineNumber;
    fail("the file ends early");
  }
  return root;
}

}  // namespace mirel
