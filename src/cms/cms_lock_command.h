#pragma once
// The frame of the commands that change a CMS file without a working file: lock, unlock,
// delete and symbolic names. It shows 70, applies the change, writes and replaces the CMS file,
// logs, and ends with 219 (or 75 when the file stays unchanged).
#include <string>

namespace mirel {

struct CmsSession;

struct HeaderCommand {
  enum class Kind { Lock, Unlock, Delete, Name, Unname };
  Kind kind = Kind::Lock;
  std::string file;
  std::string revision;  // as typed
  std::string symbol;    // Name and Unname
};

bool RunHeaderCommand(CmsSession& session, const HeaderCommand& command);

}  // namespace mirel
