#pragma once
// Get (check-out): a stored revision written to the working file, optionally locking or
// unlocking it.
#include <optional>
#include <string>

namespace mirel {

struct CmsSession;

struct GetRequest {
  std::string file;
  std::string revision;  // as typed; empty: the default
  std::optional<std::string> date, author, state;
  bool lock = false;
  bool unlock = false;
  bool quiet = false;
  bool skipOverwriteCheck = false;
  std::string output;  // the file written, when not the working file itself
};

bool CmsGet(CmsSession& session, const GetRequest& request);

}  // namespace mirel
