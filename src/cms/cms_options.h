#pragma once
// The CMS preferences of a project as the operations read them. The project keeps them as option
// words (CmsPreferences); FromWords and ToWords translate, so the bits are named in one place.
#include <string>

namespace mirel {

struct CmsOptions {
  bool getLockAlways = false;
  bool getQuiet = false;
  bool getOverwrite = false;
  bool putLockAlways = false;
  bool putQuiet = false;
  bool putKeepSource = true;
  bool readOnly = false;
  bool usersCaseInsensitive = false;
  bool useLocks = true;

  struct Words {
    int put = 0, get = 0, file = 0, lock = 0, users = 0;
  };
  static CmsOptions FromWords(const Words& w);
  Words ToWords() const;
};

}  // namespace mirel
