#pragma once
// The operation log: LOGFILE.LOG in the CMS directory, one line per operation, error and warning.
// Writers keep off each other through the lock file _LOGFILE.LO_, which we create exclusively so
// that two writers can never both believe they hold it.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class CmsReport;
struct CmsHeader;
struct RevisionNode;

// A text as the log keeps it: control characters (and, for a field of line 150, blanks) as
// backslash escapes.
std::string EscapeLogText(std::string_view text, bool spaces);

std::string LogFilePath(const std::string& cmsDirectory);
std::string LogLockPath(const std::string& cmsDirectory);

// Appends line and a line end (a line that already ends with one gets no second), its control
// characters escaped so that it stays one line. 50 tries to take the lock; a stale lock (its
// writer gone, or older than a minute) is broken once with a message; when the lock stays
// taken, 148 is shown, the line is dropped and false returned. A CMS directory where the log
// cannot be written says so; without a CMS directory there is no log and nothing is said.

bool AppendLogLine(CmsReport& report, const std::string& cmsDirectory, std::string line);

// Line 150 for an operation on revision (path: from the head to it).
std::string RevisionLogLine(const std::string& command, const CmsHeader& header,
                            const std::vector<RevisionNode*>& path, const std::string& user,
                            const std::string& cmsFile);

}  // namespace mirel
