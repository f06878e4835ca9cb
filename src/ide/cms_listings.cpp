/*
 * Reads one working file's CMS archive into a plain summary and turns summaries, releases and
 * query results into lines for the output window. ReadArchiveSummary is the only part that touches
 * the disk: it opens the CMS file, reads its revision records (and the logs when asked), and
 * copies them into ArchiveSummary. The listing functions only format a summary that was already
 * read, so one read can feed several listings. QueryListing keeps only the revisions that Fits
 * accepts.
 */
#include "ide/cms_listings.h"

#include <strings.h>

#include <filesystem>
#include <sstream>

#include "cms/cms_listing.h"
#include "cms/cms_open.h"
#include "cms/cms_reader.h"
#include "cms/cms_report.h"
#include "cms/cms_session.h"
#include "cms/revision_number.h"
#include "cms/semaphore.h"
#include "platform/paths.h"
#include "shell/catalogue.h"

namespace mirel {

std::optional<ArchiveSummary> ReadArchiveSummary(CmsSession& session, const std::string& file,
                                                 bool withLogs) {
  // The report gathers the messages of a failed open or read, and temps holds any temporary files
  // the open needs.
  CmsReport report(session.host);
  TempFiles temps;
  std::optional<ArchiveSummary> summary;
  // A CmsAbort leaves summary empty, so the caller gets nothing, and the temporary files are still
  // deleted below.
  try {
    CmsFile cms;
    if (OpenCmsFile(report, temps, {session.cmsDirectory, file, true, false}, cms)) {
      // A file being changed by someone else is not read half-written.
      SemaphoreClaim notInUse(report, cms.path, "", false);
      cms.reader->ReadRevisionRecords();
      if (withLogs) ReadAllLogs(*cms.reader);
      ArchiveSummary s;
      s.cmsFile = cms.path;
      // Missing state, locker and log become empty strings, which is why the listings test whether
      // a revision is locked by checking for an empty locker.
      for (const RevisionNode* n : RevisionsInRecordOrder(cms.archive.header))
        s.revisions.push_back({n->number, n->date, n->author, n->state.value_or(""),
                               n->locker.value_or(""), n->log.value_or("")});
      for (const LockEntry& lock : cms.archive.header.locks)
        if (lock.revision) s.locks.emplace_back(lock.user, lock.revision->number);
      summary = std::move(s);
    }
  } catch (const CmsAbort&) {
  }
  temps.DeleteAll();
  return summary;
}

bool HasCmsFile(CmsSession& session, const std::string& file) {
  // The CMS file bears the working file's own name in the CMS directory.
  std::error_code ec;
  // Only the base name is used, so working files with the same name in different directories map
  // to the same CMS file. The error_code overload reports an unreadable path as false instead of
  // throwing.
  return std::filesystem::is_regular_file(JoinPath(session.cmsDirectory, BaseName(file)), ec);
}

std::vector<std::string> RevisionListing(const ArchiveSummary& s) {
  std::vector<std::string> lines{FormatText(70, s.cmsFile.c_str())};
  for (const auto& r : s.revisions) {
    // The fields are padded to fixed widths, so a revision with no state and no locker would end
    // in spaces; the loop below trims them.
    std::string line = Format("%-10s %-20s %-12s %-6s", r.number.c_str(), r.date.c_str(),
                              r.author.c_str(), r.state.c_str());
    if (!r.locker.empty()) line += " locked by " + r.locker;
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

std::vector<std::string> LogListing(const ArchiveSummary& s) {
  std::vector<std::string> lines{FormatText(70, s.cmsFile.c_str())};
  for (const auto& r : s.revisions) {
    lines.push_back(Format("%s  %s  %s", r.number.c_str(), r.date.c_str(), r.author.c_str()));
    std::istringstream log(r.log);
    // Each line of the log becomes its own indented line, and an empty log adds none.
    for (std::string l; std::getline(log, l);) lines.push_back("    " + l);
  }
  return lines;
}

std::vector<std::string> LockListing(const std::string& file, const ArchiveSummary& s) {
  std::vector<std::string> lines;
  // A file with no locks yields no lines at all, not even a header.
  for (const auto& [user, revision] : s.locks)
    lines.push_back(Format("%-30s %-10s %s", file.c_str(), revision.c_str(), user.c_str()));
  return lines;
}

std::vector<std::string> ReleaseListing(const Release& r) {
  std::vector<std::string> lines{r.name, r.author + "  " + r.date};
  for (const auto& d : r.description) lines.push_back("    " + d);
  for (const auto& f : r.files) lines.push_back(f);
  return lines;
}

bool Fits(const ArchiveSummary::Revision& r, const RevisionQueryLimits& q) {
  // Each limit applies only when it is set; the author is compared with strcasecmp, while the
  // state must match exactly.
  if (q.author && strcasecmp(q.author->c_str(), r.author.c_str()) != 0) return false;
  if (q.state && *q.state != r.state) return false;
  // Dates compare field by field, as revision numbers do.
  if (q.date && CompareRevisions(r.date, *q.date) > 0) return false;
  return !q.lockedOnly || !r.locker.empty();
}

std::vector<std::string> QueryListing(const std::string& file, const ArchiveSummary& s,
                                      const RevisionQueryLimits& q) {
  std::vector<std::string> lines;
  // Revisions keep their record order, and a query that nothing fits returns an empty list.
  for (const auto& r : s.revisions)
    if (Fits(r, q))
      lines.push_back(Format("%-30s %-10s %-20s %-12s %s", file.c_str(), r.number.c_str(),
                             r.date.c_str(), r.author.c_str(), r.state.c_str()));
  return lines;
}

}  // namespace mirel
