#pragma once
// The semaphore file that keeps two changing operations off one CMS file. We create it with an
// exclusive create, so two operations starting together can never both pass the test.
#include <string>

namespace mirel {

class CmsReport;

class SemaphoreClaim {
 public:
  // Ends the operation with 55 when the semaphore file exists; with create, makes it holding
  // "user|CMS file|date" (56 when that fails).
  SemaphoreClaim(CmsReport& report, std::string cmsFile, const std::string& user, bool create);
  // Deletes the semaphore file it made (57 when it cannot).
  ~SemaphoreClaim();
  SemaphoreClaim(const SemaphoreClaim&) = delete;
  SemaphoreClaim& operator=(const SemaphoreClaim&) = delete;

 private:
  CmsReport& report_;
  std::string cmsFile_;
  std::string path_;
  bool created_ = false;
};

}  // namespace mirel
