#pragma once
// What every CMS operation shares: the session that lives for the run (CMS directory,
// preferences, the user once known, the difference engine) and the frame of one operation
// (command line 149, report wired to the operation log, temporary files, the claim).
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cms/cms_options.h"
#include "cms/cms_report.h"
#include "cms/edit_script.h"
#include "cms/semaphore.h"
#include "shell/temp_files.h"

namespace mirel {

struct CmsHeader;

struct CmsSession {
  explicit CmsSession(Host& h);
  Host& host;
  std::string cmsDirectory = "CMS";
  CmsOptions options;
  std::string user;  // kept for the rest of the run once known
  EditScriptMaker maker;
  // The operating system's name for the user; empty when it cannot be had.
  std::function<std::string()> systemUser;
  // The date and time of a new revision (CMS date format).
  std::function<std::string()> now;
  // The description the project holds for a file, given to its new CMS file when the put
  // brings none; empty when the project has none.
  std::function<std::string(const std::string& file)> moduleDescription;
  // Every operation's output lines and errors, gathered when it ends.
  std::vector<std::string> output;
  int errors = 0;
};

inline constexpr size_t kUserNameLength = 49;

// The user name, asked with "CMS login" when locks are in use and the system has none.
// False when there is none: the operation does nothing.
bool KnowUser(CmsSession& session);

class CmsOperation {
 public:
  // Shows 149 padded with "-" to 70 characters; errors and warnings go to the log.
  CmsOperation(CmsSession& session, std::string command);
  ~CmsOperation();
  CmsOperation(const CmsOperation&) = delete;
  CmsOperation& operator=(const CmsOperation&) = delete;

  // 107 unless the user is on the access list (empty: everybody; case ignored); then the
  // semaphore test, and with create its file, held until the operation ends.
  void Claim(const CmsHeader& header, const std::string& cmsFile, bool create,
             bool checkAccess = true);
  // Appends one line to the operation log.
  void Log(const std::string& line);
  // After a change: the CMS file read-only when the preferences say so (43 when it cannot be).
  void ApplyReadOnly(const std::string& cmsFile);

  CmsSession& session;
  const std::string command;
  CmsReport report;
  TempFiles temps;

 private:
  std::optional<SemaphoreClaim> claim_;
};

// The command line 149 as the output window shows it.
std::string CommandLine(const std::string& command);

}  // namespace mirel
