/*
 * Builds each output file as one string in memory and writes it through WriteWhole. The string
 * starts either fresh with the marker or from the old file's text cut before its closing line. The
 * resource writer produces a STRINGTABLE block and, for symbolic names, a header of #define lines.
 * The C-array writer appends to or replaces an array and may renumber the caller's entries.
 * ReadWhole, HasMarker and ClosingLineStart decide whether an existing file is extended.
 */
#include "language/string_table_files.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

std::optional<std::string> ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // nullopt when the file cannot be opened, which callers treat as a file that is not there yet.
  if (!in) return std::nullopt;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool HasMarker(const std::string& text) {
  std::string_view marker = kStringTableMarker;
  marker.remove_suffix(1);  // the line, whatever ends it
  // A text shorter than the marker line does not match.
  return text.compare(0, marker.size(), marker) == 0;
}

// Written beside the old file and renamed over it, so a failed write leaves the old one whole.
bool WriteWhole(Host& host, const std::string& path, const std::string& text) {
  // mkstemp replaces the six X's with a unique name and creates the file there. Because it sits in
  // the target's directory, the rename below replaces the target in one step.
  std::string temp = path + ".XXXXXX";
  int fd = mkstemp(temp.data());
  if (fd < 0) {
    ErrorBox(host, FormatText(1154, path.c_str()));
    return false;
  }
  std::size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    // An error or a zero-length write stops the loop; the size check below then fails.
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  bool ok = done == text.size() && fsync(fd) == 0;
  // close runs even when writing failed, and a failing close also counts.
  ok = close(fd) == 0 && ok;
  if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
    // The temporary file is removed on any failure, so only the old file remains.
    std::remove(temp.c_str());
    ErrorBox(host, Text(1155));
    return false;
  }
  return true;
}

// Where the last line that begins with `closing` (after blanks and tabs) starts: the closing
// line of a table, which new entries are written over. The end of the text when there is none.
std::size_t ClosingLineStart(const std::string& text, std::string_view closing) {
  std::size_t end = text.size();
  while (end > 0) {
    // Walks the lines from the end. For "A\nEND\n" the empty piece after the last newline is tried
    // first, then "END" at offset 2, so the text kept is "A\n".
    std::size_t start = text.rfind('\n', end - 1);
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t first = text.find_first_not_of(" \t", start);
    if (first != std::string::npos && text.compare(first, closing.size(), closing) == 0)
      return start;
    if (start == 0) break;
    end = start - 1;
  }
  return text.size();
}

// Lines beginning, after blanks and tabs, with a double quote: the entries of a C array.
int CountQuotedLines(const std::string& text) {
  int count = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t first = text.find_first_not_of(" \t", start);
    // A line of blanks stops at its '\n', which is not a quote.
    if (first != std::string::npos && text[first] == '"') ++count;
    std::size_t next = text.find('\n', start);
    if (next == std::string::npos) break;
    start = next + 1;
  }
  return count;
}

void WriteHeader(std::string& text, const std::string& sourceName,
                 const std::vector<StringEntry>& entries) {
  text += Format("/* %s */\n", sourceName.c_str());
  for (const auto& e : entries) text += Format("#define\t%s\t%d\n", e.symbol.c_str(), e.number);
}

}  // namespace

std::string OutputNameWith(const std::string& output, const char* extension) {
  std::size_t slash = output.find_last_of('/');
  std::size_t dot = output.find('.', slash == std::string::npos ? 0 : slash + 1);
  // Takes the first dot after the last slash: "out/a.b.tab" gives "out/a.rc"; with no dot, npos
  // keeps the whole name.
  return output.substr(0, dot) + extension;
}

int WriteResourceScript(Host& host, const std::string& output, const std::string& sourceName,
                        const std::vector<StringEntry>& entries, bool symbolic) {
  std::string script = OutputNameWith(output, ".rc");
  std::optional<std::string> old = ReadWhole(script);
  std::string text;
  if (old && HasMarker(*old))
    text = old->substr(0, ClosingLineStart(*old, "END"));
  else
    text = Format("%s\nSTRINGTABLE\nBEGIN\n", kStringTableMarker);
  text += Format("/* %s */\n", sourceName.c_str());
  for (const auto& e : entries) {
    if (symbolic)
      text += Format("\t%s,\"%s\"\n", e.symbol.c_str(), e.text.c_str());
    else
      text += Format("\t%d,\"%s\"\n", e.number, e.text.c_str());
  }
  text += "END\n";
  if (!WriteWhole(host, script, text)) return 0;
  if (!symbolic) return 1;

  std::string header = OutputNameWith(output, ".h");
  old = ReadWhole(header);
  if (old && HasMarker(*old))
    text = *old + "\n\n";
  else
    text = std::string(kStringTableMarker) + "\n";
  WriteHeader(text, sourceName, entries);
  return WriteWhole(host, header, text) ? 1 : 0;
}

int WriteCArray(Host& host, const std::string& output, const std::string& sourceName,
                const StringTableOptions& options, std::vector<StringEntry>& entries) {
  std::optional<std::string> old = ReadWhole(output);
  std::string text;
  if (old && HasMarker(*old)) {
    if (!AskYesNo(host, Format("%s exists.\nAdd the new strings at the end?", output.c_str())))
      return 0;
    // Earlier entries each sit on a line starting with a quote, so with a table of 3 strings the
    // new ones are numbered from 3, symbols included.
    int already = CountQuotedLines(*old);
    for (auto& e : entries) {
      e.number += already;
      e.symbol = StringSymbol(options.prefix, e.number);
    }
    text = old->substr(0, ClosingLineStart(*old, "};"));
    // The last element written before carries no comma, so this line adds one before the new
    // section.
    text += Format("\t,\n/* strings from %s */\n", sourceName.c_str());
  } else {
    // A file without the marker is only overwritten after the user agrees.
    if (old && !AskYesNo(host, Format("Destroy existing file %s?\n", output.c_str()))) return 0;
    text = kStringTableMarker;
    text += Format("unsigned char *%s[]={\n/* strings from %s */\n", options.table.c_str(),
                   sourceName.c_str());
  }
  for (std::size_t i = 0; i < entries.size(); ++i) {
    char separator = i + 1 < entries.size() ? ',' : ' ';
    text += Format("\t\"%s\"%c\t/* %d */\n", entries[i].text.c_str(), separator, entries[i].number);
  }
  text += "};\n";
  return WriteWhole(host, output, text) ? 1 : 0;
}

}  // namespace mirel
