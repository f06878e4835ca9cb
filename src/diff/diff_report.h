#pragma once
// The report file of "Result to a file": a "Mirel-Diff" heading line, then every change with
// the lines it erases and adds, numbered. Later reports are appended to a report file.
#include <string>
#include <vector>

#include "diff/diff_request.h"
#include "diff/text_lines.h"
#include "platform/host.h"

namespace mirel {

// At most this many changed lines are shown for one side of a change.
constexpr int kShownLines = 200;
// WriteReport: the user kept an existing file that is not a report.
constexpr int kReportDeclined = -2;

// One side of a change as the report and the browser show it: the line before it (when there
// is one), then at most kShownLines of its lines, each after its number in "[%4d]  " (or
// "[%6d]  " when the block starts at line 9501 or later), without a carriage return.
std::vector<std::string> NumberedLines(const TextLines& text, int start, int count);
// The same lines, each ending with CR LF.
std::string ReportBlock(const TextLines& text, int start, int count);

// The report of one comparison. truncated: some side had more than kShownLines lines.
std::string ReportText(const std::string& name1, const std::string& name2, const TextLines& file1,
                       const TextLines& file2, const std::vector<ChangeRecord>& changes,
                       const std::string& dateText, bool& truncated);

// Compares request.file1 and request.file2 with the request's options and writes (or appends)
// the report to request.report. Returns the comparison's result, kUnreadable, or
// kReportDeclined.
int WriteReport(Host& host, DiffRequest& request);

}  // namespace mirel
