#pragma once
// The CMS dialogs as forms: the core fills and checks them, the host only renders them.
#include <optional>
#include <string>
#include <vector>

#include "cms/cms_get.h"
#include "cms/cms_options.h"
#include "cms/cms_put.h"
#include "cms/cms_release.h"

namespace mirel {

class Host;
struct CmsSession;

// Control ids, for hosts and tests.
namespace cms_form {
enum : int {
  kFile = 100, kRevision, kMessage, kDescription, kSymbol, kLock, kUnlock, kKeep, kQuiet,
  kKeywords, kOverwrite, kYear, kMonth, kDay, kAuthor, kState, kName, kContents, kList,
  kChoose, kClose,
  // Preferences
  kGetLock = 200, kGetQuiet, kGetOverwrite, kPutLock, kPutQuiet, kPutKeep, kReadOnly,
  kCaseInsensitive, kUseLocks, kIgnoreLocks, kUseCms, kCmsDirectory,
  kFirstRevision = 300,  // the check boxes of "CMS: Delete revisions"
};
}  // namespace cms_form

struct CmsProjectPreferences {
  CmsOptions options;
  bool useCms = false;
  std::string cmsDirectory;
};

// "CMS: Preferences"; true when changed with OK.
bool EditCmsPreferences(Host& host, CmsProjectPreferences& preferences);
// The put and get dialogs; nothing when cancelled. A bad date limit shows 217 and the get
// form stays open.
std::optional<PutRequest> AskPutRequest(Host& host, const std::string& file);
std::optional<GetRequest> AskGetRequest(Host& host, const std::string& file);
// "Put a release": the Contents of the project's files; 224 and 4155 keep it open.
std::optional<Release> AskRelease(CmsSession& session, const std::vector<std::string>& files);
// "Choose a release": "No releases defined" when there are none.
const Release* ChooseRelease(Host& host, const std::vector<Release>& releases);
// "CMS: Delete revisions": the ticked revisions deleted one by one; 4391 when none is ticked.
// Returns how many were deleted.
int DeleteRevisionsDialog(CmsSession& session, const std::string& file);

}  // namespace mirel
