#pragma once
// Locks and symbolic names of a CMS file's header. A file holds at most one lock per user and a
// revision has at most one locker.
#include <string>

namespace mirel {

class CmsReport;
struct CmsHeader;
struct RevisionNode;

// Adds the lock (user, revision) in front of the list. Nothing changes when the user holds it
// already (false). Ends the operation with 29 (another locker) or 105 (a lock elsewhere).
bool AddLock(CmsReport& report, CmsHeader& header, RevisionNode* revision,
             const std::string& user);
// Removes the user's lock on revision; false when there was none. A lock of another user ends
// the operation with 29.
bool RemoveOwnLock(CmsReport& report, CmsHeader& header, RevisionNode* revision,
                   const std::string& user);
// The revision the user has locked, or nullptr.
RevisionNode* LockedBy(const CmsHeader& header, const std::string& user);

// The unlock command's rules: 96, 97 end the operation; 85 and 87 are listed and give false;
// success lists 86.
bool UnlockCommand(CmsReport& report, CmsHeader& header, const std::string& typed,
                   const std::string& user);
// The lock command's: 100 when the number names no revision exactly; success lists 4061.
void LockCommand(CmsReport& report, CmsHeader& header, const std::string& typed,
                 const std::string& user);

// Binds name to revision in front of the list; a bound name ends the operation with 106 unless
// rebind, which replaces the binding.
void BindSymbol(CmsReport& report, CmsHeader& header, const std::string& name,
                RevisionNode* revision, bool rebind);
// 95 ends the operation when the name is not bound.
void RemoveSymbol(CmsReport& report, CmsHeader& header, const std::string& name);

}  // namespace mirel
