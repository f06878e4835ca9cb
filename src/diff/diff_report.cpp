/*
 * Writes the "Result to a file" report. WriteReport loads both files and compares them with
 * CompareLines. It appends when the report file already starts with "Mirel-Diff", and otherwise
 * asks before overwriting. ReportText lists each change through ReportBlock and NumberedLines,
 * which the browser also uses, and flags any side longer than kShownLines so a notice follows the
 * write.
 */
#include "diff/diff_report.h"

#include <algorithm>
#include <fstream>

#include "diff/compare_files.h"
#include "diff/line_diff.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"
#include "shell/messages.h"

namespace mirel {
namespace {

constexpr unsigned kHeading = 246;       // "Mirel-Diff %s vs %s: %d changes. %s"
constexpr unsigned kErase = 52;          // "Erase %d lines beginning with line %d"
constexpr unsigned kAdd = 53;            // "Add %d lines beginning with line %d"
constexpr unsigned kTooMany = 230;       // "Too many changes. Only the first 200 lines ..."
constexpr unsigned kEraseIt = 46;        // "%s exists already. Erase it?"
constexpr unsigned kCannotWrite = 1154;  // "Impossible to open %s for writing!"
constexpr int kLoadFailure = 101;        // InternalError place: the files could not be read
constexpr std::string_view kMagic = "Mirel-Diff";
constexpr const char* kLineEnd = "\r\n";

}  // namespace

std::vector<std::string> NumberedLines(const TextLines& text, int start, int count) {
  int first = start > 0 ? start - 1 : start;
  // end counts from start, so the context line is extra, and count is capped at kShownLines (200).
  int end = start + std::min(count, kShownLines);
  // The width is chosen once from the first line shown, so every line of the block keeps the same
  // columns.
  const char* prefix = first + 1 < 9501 ? "[%4d]  " : "[%6d]  ";
  std::vector<std::string> out;
  for (int i = first; i < end; ++i) {
    std::string_view line = text.lines[i];
    // Lines from CR LF files still hold their carriage return here, and it is dropped before the
    // line is numbered.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(Format(prefix, i + 1) + std::string(line));
  }
  return out;
}

std::string ReportBlock(const TextLines& text, int start, int count) {
  std::string out;
  for (const std::string& line : NumberedLines(text, start, count)) out += line + kLineEnd;
  return out;
}

std::string ReportText(const std::string& name1, const std::string& name2, const TextLines& file1,
                       const TextLines& file2, const std::vector<ChangeRecord>& changes,
                       const std::string& dateText, bool& truncated) {
  truncated = false;
  std::string out = FormatText(kHeading, name1.c_str(), name2.c_str(),
                               static_cast<int>(changes.size()), dateText.c_str());
  out += kLineEnd;
  int n = 0;
  for (const ChangeRecord& change : changes) {
    out += Format("Change %d\n", ++n);
    if (change.deleted) {
      out += name1 + ": " + FormatText(kErase, change.deleted, change.firstDeleted) + kLineEnd;
      out += ReportBlock(file1, change.start1, change.deleted);
    }
    if (change.inserted) {
      out += name2 + ": " + FormatText(kAdd, change.inserted, change.firstInserted) + kLineEnd;
      out += ReportBlock(file2, change.start2, change.inserted);
    }
    // The flag stays set once any change has a side over kShownLines.
    truncated = truncated || change.deleted > kShownLines || change.inserted > kShownLines;
  }
  return out;
}

int WriteReport(Host& host, DiffRequest& request) {
  FilePair files;
  if (!files.Load(request.file1, request.file2)) {
    InternalError(host, kLoadFailure);
    // A load failure is reported as kUnreadable and no file is touched.
    return kUnreadable;
  }
  std::vector<ChangeRecord> changes;
  int result = CompareLines(files.Lines1(), files.Lines2(),
                            {request.options.ignoreCase, request.options.ignoreSpaces}, changes);
  if (result == kInternalFailure) {
    InternalError(host, kClassTableFull);
    return result;
  }

  bool append = false;
  if (FileExists(request.report)) {
    // The buffer has exactly kMagic's length with no terminator, to compare the first bytes of the
    // file.
    char head[kMagic.size()] = {};
    std::ifstream in(request.report, std::ios::binary);
    in.read(head, sizeof head);
    // Appends only when the file has at least that many bytes and they equal "Mirel-Diff". Any
    // other existing file is overwritten only after Yes; No returns kReportDeclined.
    append = in.gcount() == static_cast<std::streamsize>(sizeof head) &&
             std::string_view(head, sizeof head) == kMagic;
    if (!append && !AskYesNo(host, FormatText(kEraseIt, request.report.c_str())))
      return kReportDeclined;
  }
  bool truncated = false;
  std::string text = ReportText(request.file1, request.file2, files.Lines1(), files.Lines2(),
                                changes, DateTimeText(), truncated);
  std::ofstream out(request.report, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  // Appended reports are separated by a line of 75 dashes.
  if (append) out << std::string(75, '-') << kLineEnd;
  out << text;
  // Closing first flushes the buffer, so a failed write shows in the stream state checked next.
  out.close();
  if (!out) {
    ErrorBox(host, FormatText(kCannotWrite, request.report.c_str()));
    return kUnreadable;
  }
  if (truncated) InfoBox(host, kTooMany);
  // The changes reach the request only after a successful write.
  request.changes = std::move(changes);
  return result;
}

}  // namespace mirel
