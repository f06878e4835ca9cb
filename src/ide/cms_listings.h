#pragma once
// What the CMS menu lists in the output window: the revisions of one CMS file, their logs, its
// locks, a release, and the revisions a query picked. Reading never claims the CMS file.
#include <optional>
#include <string>
#include <vector>

#include "cms/cms_release.h"

namespace mirel {

struct CmsSession;

struct ArchiveSummary {
  struct Revision {
    std::string number, date, author, state, locker, log;
  };
  std::string cmsFile;
  std::vector<Revision> revisions;  // in record order: the head first
  std::vector<std::pair<std::string, std::string>> locks;  // user, revision
};

// The summary of a working file's CMS file; nothing when it cannot be read (the messages are
// shown). withLogs also reads every revision's log.
std::optional<ArchiveSummary> ReadArchiveSummary(CmsSession& session, const std::string& file,
                                                 bool withLogs);
// True when the working file has a CMS file (no message either way).
bool HasCmsFile(CmsSession& session, const std::string& file);

// 70 "CMS file: %s", then one line per revision: number, date, author, state and its locker.
std::vector<std::string> RevisionListing(const ArchiveSummary& summary);
// Each revision's number, date and author, then its log lines indented.
std::vector<std::string> LogListing(const ArchiveSummary& summary);
// One line per lock: file, revision, user.
std::vector<std::string> LockListing(const std::string& file, const ArchiveSummary& summary);
// Name, author, date, the description, then the "file,revision" entries.
std::vector<std::string> ReleaseListing(const Release& release);

// A query over the revisions of CMS files: each limit given must fit (the author without regard
// to case, the date not later than the limit, the locked ones only when asked).
struct RevisionQueryLimits {
  std::optional<std::string> author, state, date;
  bool lockedOnly = false;
};
bool Fits(const ArchiveSummary::Revision& revision, const RevisionQueryLimits& limits);
// One line per revision that fits: file, number, date, author, state.
std::vector<std::string> QueryListing(const std::string& file, const ArchiveSummary& summary,
                                      const RevisionQueryLimits& limits);

}  // namespace mirel
