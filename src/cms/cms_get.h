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
  // A get of several files: an existing working file is asked about (46) only when it differs
  // from the revision, also in a quiet get, so that no edit is overwritten unasked.
  bool askWhenChanged = false;
  std::string output;  // the file written, when not the working file itself
};

// declined (when given) tells a get the user stopped at the overwrite question from a failed one.
bool CmsGet(CmsSession& session, const GetRequest& request, bool* declined = nullptr);

}  // namespace mirel
