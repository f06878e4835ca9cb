/*
 * Edits the lock and symbol lists of an in-memory CmsHeader. A lock is kept in two places, a
 * LockEntry in header.locks and the revision's locker, and each add or remove here changes both
 * together. Revisions are found from typed text through ExpandRevisionText with SelectRevision or
 * FindRevision. New locks and symbols go to the front of their lists; report.Error ends the
 * operation, while report.Show only lists a message.
 */
#include "cms/cms_locks.h"

#include <algorithm>

#include "cms/cms_records.h"
#include "cms/cms_report.h"
#include "cms/revision_select.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {
// Compares node pointers, so only the very same RevisionNode matches, not another with an equal
// number.
std::vector<LockEntry>::iterator LockOn(CmsHeader& header, const RevisionNode* revision) {
  return std::find_if(header.locks.begin(), header.locks.end(),
                      [&](const LockEntry& l) { return l.revision == revision; });
}

RevisionNode* Select(CmsReport& report, const CmsHeader& header, const std::string& typed) {
  RevisionQuery query;
  query.number = ExpandRevisionText(report, header, typed);
  return SelectRevision(report, header, query).revision;
}
}  // namespace

// First lock of the user in list order; with one lock per user that is the only one.
RevisionNode* LockedBy(const CmsHeader& header, const std::string& user) {
  for (const LockEntry& l : header.locks)
    if (l.user == user) return l.revision;
  return nullptr;
}

bool AddLock(CmsReport& report, CmsHeader& header, RevisionNode* revision,
             const std::string& user) {
  // A lock the user already holds changes nothing; another locker gives 29, and the user's lock on
  // a different revision gives 105, which keeps one lock per user.
  auto held = LockOn(header, revision);
  if (held != header.locks.end()) {
    if (held->user == user) return false;
    report.Error(FormatText(29, revision->number.c_str(), held->user.c_str()));
  }
  if (RevisionNode* other = LockedBy(header, user))
    report.Error(FormatText(105, other->number.c_str()));
  // For example locks [(bob, 1.3)] and alice locking 1.2 give [(alice, 1.2), (bob, 1.3)].
  header.locks.insert(header.locks.begin(), LockEntry{user, revision});
  revision->locker = user;
  return true;
}

bool RemoveOwnLock(CmsReport& report, CmsHeader& header, RevisionNode* revision,
                   const std::string& user) {
  auto held = LockOn(header, revision);
  if (held == header.locks.end()) return false;
  if (held->user != user)
    report.Error(FormatText(29, revision->number.c_str(), held->user.c_str()));
  header.locks.erase(held);
  revision->locker.reset();
  return true;
}

void LockCommand(CmsReport& report, CmsHeader& header, const std::string& typed,
                 const std::string& user) {
  // The typed text is expanded a second time because SelectRevision may settle on a revision other
  // than the exact number; a non-empty expansion must equal the selected number, else 100, while
  // an empty one accepts the selection.
  RevisionNode* revision = Select(report, header, typed);
  const std::string wanted = ExpandRevisionText(report, header, typed);
  if (!revision || (!wanted.empty() && revision->number != wanted))
    report.Error(FormatText(100, wanted.c_str()));
  // AddLock's false for a lock the user already holds still lists 4061.
  AddLock(report, header, revision, user);
  report.Show(FormatText(4061, revision->number.c_str()));
}

bool UnlockCommand(CmsReport& report, CmsHeader& header, const std::string& typed,
                   const std::string& user) {
  if (header.locks.empty()) report.Error(Text(96));
  if (!header.head) report.Error(Text(97));
  const std::string wanted = ExpandRevisionText(report, header, typed);
  // With no revision typed, the user's own lock is the one released; otherwise the exact number is
  // looked up.
  RevisionNode* revision = wanted.empty() ? LockedBy(header, user) : FindRevision(header, wanted);
  if (!revision) report.Error(FormatText(98, wanted.c_str()));
  auto held = LockOn(header, revision);
  // No lock on it gives 87 and another's lock gives 85, both false, so Apply writes nothing.
  if (held == header.locks.end()) {
    report.Show(FormatText(87, revision->number.c_str()));
    return false;
  }
  if (held->user != user) {
    report.Show(FormatText(85, revision->number.c_str(), held->user.c_str()));
    return false;
  }
  header.locks.erase(held);
  revision->locker.reset();
  report.Show(FormatText(86, revision->number.c_str()));
  return true;
}

void BindSymbol(CmsReport& report, CmsHeader& header, const std::string& name,
                RevisionNode* revision, bool rebind) {
  // The first entry with the name is rebound in place, keeping its position; an unbound name gets
  // a new entry at the front.
  for (SymbolEntry& s : header.symbols) {
    if (s.name != name) continue;
    if (!rebind) report.Error(FormatText(106, name.c_str(), s.revision->number.c_str()));
    s.revision = revision;
    return;
  }
  header.symbols.insert(header.symbols.begin(), SymbolEntry{name, revision});
}

void RemoveSymbol(CmsReport& report, CmsHeader& header, const std::string& name) {
  auto it = std::find_if(header.symbols.begin(), header.symbols.end(),
                         [&](const SymbolEntry& s) { return s.name == name; });
  // Only the first entry with the name is removed.
  if (it == header.symbols.end()) report.Error(FormatText(95, name.c_str()));
  header.symbols.erase(it);
}

}  // namespace mirel
