#pragma once
// Put (check-in): the working file becomes a new revision of its CMS file.
#include <optional>
#include <string>

namespace mirel {

struct CmsSession;

struct PutRequest {
  std::string file;
  std::string revision;  // as typed; empty: the next on the trunk or the locked branch
  std::optional<std::string> author;
  std::optional<std::string> state;
  std::string symbol;  // bound to the new revision when not empty
  std::optional<std::string> message;
  std::optional<std::string> description;
  bool useKeywords = false;  // revision, date, author and state from the file's stamps
  bool keep = false;
  bool quiet = false;
  bool lock = false;
};

// True when the new revision was stored. The working file is deleted (unless kept) only after
// the new CMS file has replaced the old one.
bool CmsPut(CmsSession& session, const PutRequest& request);

}  // namespace mirel
