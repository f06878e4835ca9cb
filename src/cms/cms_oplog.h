#pragma once
// The operation log: LOGFILE.LOG in the CMS directory, one line per operation, error and warning.
// Writers keep off each other through the lock file _LOGFILE.LO_, which we create exclusively so
// that two writers can never both believe they hold it.
#include <string>
#include <vector>

namespace mirel {

class CmsReport;
struct CmsHeader;
struct RevisionNode;

std::string LogFilePath(const std::string& cmsDirectory);
std::string LogLockPath(const std::string& cmsDirectory);

// Appends line and a line end (a line that already ends with one gets no second). 50 tries to
// take the lock; when it stays taken, 148 is shown, the line is dropped and false returned.
bool AppendLogLine(CmsReport& report, const std::string& cmsDirectory, std::string line);

// Line 150 for an operation on revision (path: from the head to it).
std::string RevisionLogLine(const std::string& command, const CmsHeader& header,
                            const std::vector<RevisionNode*>& path, const std::string& user,
                            const std::string& cmsFile);

}  // namespace mirel
