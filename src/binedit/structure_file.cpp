/*
 * Reads and writes structure description files. After a signature line, each definition is a name
 * line followed by a body that runs from a line starting with "{" to a line starting with "}".
 * ReadBlocks splits the file into Block records on each call, and listing, reading and storing all
 * start from that split. Storing writes every other block back as it was and then appends the new
 * definition. LayOver places a structure's fields one after another over bytes taken from a base
 * offset.
 */
#include "binedit/structure_file.h"

#include <cstdio>
#include <fstream>

#include "platform/paths.h"
#include "platform/special_files.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

bool GetLine(std::istream& in, std::string& line) {
  if (!std::getline(in, line)) return false;
  // Dropping a final carriage return lets files with CRLF line ends read the same.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

bool Blank(const std::string& s) { return s.find_first_not_of(" \t") == std::string::npos; }

// One definition as it stands in the file: the lines before its "{" (its name is the first that
// is not blank), then the lines from "{" to "}" included.
struct Block {
  std::vector<std::string> before;
  std::string name;
  std::vector<std::string> body;
  // Stays false when the file ends before a line starting with "}".
  bool closed = false;
};

enum class Opened { Ok, Missing, NotAFile, NoSignature };

// Splits a structure file into its definitions; lines after the last one are in trailing.
Opened ReadBlocks(const std::string& file, std::vector<Block>& blocks,
                  std::vector<std::string>& trailing) {
  if (!SpecialFileKind(file).empty()) return Opened::NotAFile;
  std::ifstream in(file, std::ios::binary);
  if (!in) return Opened::Missing;
  std::string line;
  if (!GetLine(in, line) || line != kStructureSignature) return Opened::NoSignature;
  Block current;
  while (GetLine(in, line)) {
    if (line.rfind('{', 0) != 0) {
      // Only the first non-blank line becomes the name, cut to 255 characters. Every line before
      // "{" is also kept in before, so a rewrite copies it back.
      if (!Blank(line) && current.name.empty()) current.name = line.substr(0, 255);
      current.before.push_back(line);
      continue;
    }
    current.body.push_back(line);
    while (GetLine(in, line)) {
      current.body.push_back(line);
      if (line.rfind('}', 0) == 0) {
        current.closed = true;
        break;
      }
    }
    blocks.push_back(std::move(current));
    // Resetting current means lines after the last body collect in a fresh Block, whose before
    // becomes trailing.
    current = Block{};
  }
  trailing = std::move(current.before);
  return Opened::Ok;
}

bool ReportOpen(Host& host, Opened opened, const std::string& file) {
  if (opened == Opened::Missing) ErrorBox(host, FormatText(16, file.c_str()));
  if (opened == Opened::NotAFile) ErrorBox(host, NotAFileText(file, SpecialFileKind(file)));
  if (opened == Opened::NoSignature)
    ErrorBox(host, Format("File [%s] isn't a structure description file.", file.c_str()));
  return opened == Opened::Ok;
}

// "'name'size[count]" with blanks allowed before the size; the rest of the line is ignored.
std::optional<StructField> ParseField(const std::string& line) {
  if (line.empty() || line[0] != '\'') return std::nullopt;
  std::size_t close = line.find('\'', 1);
  if (close == std::string::npos) return std::nullopt;
  StructField f;
  f.name = line.substr(1, close - 1);
  int used = 0;
  // %n is set only when the whole pattern matched; "'len' 4[2]" gives name len, size 4 and count
  // 2.
  if (std::sscanf(line.c_str() + close + 1, " %d[%d]%n", &f.size, &f.count, &used) != 2 || used == 0)
    return std::nullopt;
  if (f.size <= 0 || f.count <= 0) return std::nullopt;
  return f;
}

}  // namespace

std::optional<std::vector<std::string>> ReadStructureList(Host& host, const std::string& file) {
  std::vector<Block> blocks;
  std::vector<std::string> trailing;
  if (!ReportOpen(host, ReadBlocks(file, blocks, trailing), file)) return std::nullopt;
  std::vector<std::string> names;
  for (const auto& b : blocks) names.push_back(b.name);
  return names;
}

std::optional<Structure> ReadStructure(Host& host, const std::string& file, const std::string& name) {
  std::vector<Block> blocks;
  std::vector<std::string> trailing;
  Opened opened = ReadBlocks(file, blocks, trailing);
  // A file without the signature is not reported here: it yields no blocks and ends in 413 below.
  if (opened == Opened::Missing || opened == Opened::NotAFile) {
    ReportOpen(host, opened, file);
    return std::nullopt;
  }
  for (const auto& b : blocks) {
    if (b.name != name) continue;
    Structure s{name, {}};
    bool understood = b.closed;
    // Index 0 holds the "{" line and the last index the "}" line, so only the lines between them
    // hold fields. Blank lines are skipped; any other line that is no field makes the definition
    // not understood.
    for (std::size_t i = 1; understood && i + 1 < b.body.size(); ++i) {
      if (Blank(b.body[i])) continue;
      auto field = ParseField(b.body[i]);
      if (field) s.fields.push_back(*field);
      else understood = false;
    }
    if (understood) return s;
    break;
  }
  ErrorBox(host, 413);
  return std::nullopt;
}

std::string StructureText(const Structure& s) {
  std::string out = s.name + "\n{\n";
  for (const auto& f : s.fields) out += Format("'%s'%d[%d]\n", f.name.c_str(), f.size, f.count);
  return out + "}\n";
}

std::string StructureTitle(const Structure& s) { return s.name.empty() ? Text(404) : s.name; }

bool StoreStructure(Host& host, const std::string& file, const Structure& s) {
  std::vector<Block> blocks;
  std::vector<std::string> trailing;
  Opened opened = ReadBlocks(file, blocks, trailing);
  // A missing file is no error here: the text then holds only the signature and the new
  // definition, which creates the file.
  if (opened == Opened::NoSignature || opened == Opened::NotAFile) return ReportOpen(host, opened, file);
  std::string text = std::string(kStructureSignature) + "\n";
  for (const auto& b : blocks) {
    if (b.name == s.name) continue;  // the old definition goes
    for (const auto& l : b.before) text += l + "\n";
    for (const auto& l : b.body) text += l + "\n";
  }
  for (const auto& l : trailing) text += l + "\n";
  text += StructureText(s);

  // The temporary file is made in the target's own directory before the rename. On any failure it
  // is removed and 1155 is reported.
  std::string temp = MakeTempFile(DirName(AbsolutePath(file)), ".mirelstr");
  bool ok = !temp.empty();
  if (ok) {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    ok = static_cast<bool>(out);
  }
  if (!ok || std::rename(temp.c_str(), file.c_str()) != 0) {
    if (!temp.empty()) std::remove(temp.c_str());
    ErrorBox(host, 1155);
    return false;
  }
  return true;
}

std::vector<FieldValue> LayOver(const Structure& s, const std::string& bytes, std::uint64_t base) {
  std::vector<FieldValue> out;
  std::uint64_t at = 0;
  for (const auto& f : s.fields) {
    // Elements lie back to back with no gaps: field 'a'2[3] over base 100 gives a[0] at 100, a[1]
    // at 102 and a[2] at 104.
    for (int i = 0; i < f.count; ++i, at += static_cast<std::uint64_t>(f.size)) {
      FieldValue v{Format("%s[%d]", f.name.c_str(), i), base + at, ""};
      if (at + static_cast<std::uint64_t>(f.size) <= bytes.size()) {
        long value = 0;
        // An element wider than 8 bytes shows value 0 with its size. Narrower elements are read
        // little-endian.
        if (f.size <= 8) {
          unsigned long long raw = 0;
          for (int b = f.size - 1; b >= 0; --b)
            raw = (raw << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(at) + b]);
          value = static_cast<long>(raw);
        }
        v.value = Format("%ld [%d]", value, f.size);
      }
      out.push_back(v);
    }
  }
  return out;
}

}  // namespace mirel
