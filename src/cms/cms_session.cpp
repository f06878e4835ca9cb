/*
 * Holds the run-wide session and the frame of one operation. The session starts with the system
 * user name, the date source and the difference engine. KnowUser fills in the user once per run. A
 * CmsOperation shows its command line and routes report errors and warnings to the operation log.
 * On destruction it releases its claim, deletes its temporary files, and adds its output lines and
 * error count to the session.
 */
#include "cms/cms_session.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <strings.h>

#include "cms/cms_oplog.h"
#include "cms/cms_records.h"
#include "cms/diff_maker.h"
#include "shell/catalogue.h"
#include "shell/date_text.h"

namespace mirel {

namespace {
std::string OperatingSystemUser() {
  const passwd* pw = getpwuid(getuid());
  return pw && pw->pw_name ? pw->pw_name : "";
}
}  // namespace

CmsSession::CmsSession(Host& h)
    : host(h), maker(DifferenceEngineMaker()), systemUser(OperatingSystemUser),
      now([] { return DateTimeText(); }) {}

bool KnowUser(CmsSession& s) {
  if (!s.user.empty()) return true;
  std::string name = s.systemUser ? s.systemUser() : "";
  // The user is asked only when locks are in use. Whatever name is found is cut to kUserNameLength
  // (49) bytes and kept, so later operations skip all of this.
  if (name.empty() && s.options.useLocks)
    name = s.host.AskText("CMS login", "Your name?", "").value_or("");
  s.user = name.substr(0, kUserNameLength);
  return !s.user.empty();
}

std::string CommandLine(const std::string& command) {
  std::string line = FormatText(149, command.c_str());
  // Example: a 52-character line gets 18 dashes; a line of 70 or more characters is left as it is.
  if (line.size() < 70) line.append(70 - line.size(), '-');
  return line;
}

CmsOperation::CmsOperation(CmsSession& s, std::string name)
    : session(s), command(std::move(name)), report(s.host) {
  // The log lambda captures this, which is one reason an operation cannot be copied.
  report.log = [this](const std::string& line) { Log(line); };
  report.Progress(CommandLine(command));
}

CmsOperation::~CmsOperation() {
  // The claim's file goes before the temporary files; its warning still reaches the log.
  claim_.reset();
  temps.DeleteAll();
  session.output.insert(session.output.end(), report.output.begin(), report.output.end());
  session.errors += report.errors;
}

void CmsOperation::Claim(const CmsHeader& header, const std::string& cmsFile, bool create,
                         bool checkAccess) {
  if (checkAccess && !header.access.empty()) {
    const bool listed =
        std::any_of(header.access.begin(), header.access.end(), [&](const std::string& name) {
          return strcasecmp(name.c_str(), session.user.c_str()) == 0;
        });
    // Error throws, so an unlisted user never reaches the semaphore claim.
    if (!listed) report.Error(FormatText(107, session.user.c_str()));
  }
  claim_.emplace(report, cmsFile, session.user, create);
}

void CmsOperation::Log(const std::string& line) {
  AppendLogLine(report, session.cmsDirectory, line);
}

void CmsOperation::ApplyReadOnly(const std::string& cmsFile) {
  if (session.options.readOnly && chmod(cmsFile.c_str(), 0444) != 0)
    report.Warning(FormatText(43, cmsFile.c_str()));
}

}  // namespace mirel
