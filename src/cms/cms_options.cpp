#include "cms/cms_options.h"

namespace mirel {

namespace {
// Bits of the option words. Keep source is stored inverted so that a project without CMS words
// (all zero) gets the defaults.
enum : int { kLockAlways = 1, kQuiet = 2, kOverwrite = 4, kDropSource = 4 };
enum : int { kReadOnly = 1, kCaseInsensitive = 1, kIgnoreLocks = 1 };
}  // namespace

CmsOptions CmsOptions::FromWords(const Words& w) {
  CmsOptions o;
  o.getLockAlways = w.get & kLockAlways;
  o.getQuiet = w.get & kQuiet;
  o.getOverwrite = w.get & kOverwrite;
  o.putLockAlways = w.put & kLockAlways;
  o.putQuiet = w.put & kQuiet;
  o.putKeepSource = !(w.put & kDropSource);
  o.readOnly = w.file & kReadOnly;
  o.usersCaseInsensitive = w.users & kCaseInsensitive;
  o.useLocks = !(w.lock & kIgnoreLocks);
  return o;
}

CmsOptions::Words CmsOptions::ToWords() const {
  Words w;
  w.get = (getLockAlways ? kLockAlways : 0) | (getQuiet ? kQuiet : 0) |
          (getOverwrite ? kOverwrite : 0);
  w.put = (putLockAlways ? kLockAlways : 0) | (putQuiet ? kQuiet : 0) |
          (putKeepSource ? 0 : kDropSource);
  w.file = readOnly ? kReadOnly : 0;
  w.users = usersCaseInsensitive ? kCaseInsensitive : 0;
  w.lock = useLocks ? 0 : kIgnoreLocks;
  return w;
}

}  // namespace mirel
