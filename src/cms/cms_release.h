#pragma once
// Project-wide CMS work: putting and getting several files, and releases (a named set of files
// with their revision numbers) that the project stores under the Release%d settings names.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace mirel {

struct CmsSession;

struct Release {
  std::string name;
  std::string author;
  std::string date;  // CMS date format
  std::vector<std::string> description;
  std::vector<std::string> files;  // "file,revision"
  bool operator==(const Release&) const = default;
};

// The project's settings seam: values by name.
using SettingWriter = std::function<void(const std::string& name, const std::string& value)>;
using SettingReader = std::function<std::optional<std::string>(const std::string& name)>;
void StoreReleases(const std::vector<Release>& releases, const SettingWriter& write);
std::vector<Release> LoadReleases(const SettingReader& read);

// One put per file with the same description (36 for each when there is none). 77 when the
// list is empty. Returns how many files were put.
int PutSeveralFiles(CmsSession& session, const std::vector<std::string>& files,
                    const std::optional<std::string>& description);
// One get per file; a failed get asks 223 and No ends the loop. Returns how many were got.
int GetSeveralFiles(CmsSession& session, const std::vector<std::string>& files);

// "%-30s %s" (file, head revision) for each file that has a CMS file.
std::vector<std::string> ReleaseContents(CmsSession& session,
                                         const std::vector<std::string>& files);
// "file,revision" from a Contents line: its first word, a comma, its next word.
std::string ReleaseEntry(const std::string& contentsLine);
// A new release by the current user, now. Nothing when the name is empty (224) or the
// description is empty and the default is refused (4155).
std::optional<Release> MakeRelease(CmsSession& session, const std::string& name,
                                   std::vector<std::string> description,
                                   const std::vector<std::string>& contents);
// Each file of the release got at its revision; 223 after a failure. Returns how many.
int GetRelease(CmsSession& session, const Release& release);
// The release named name; "InternalError 3975" in a box when there is none.
const Release* FindRelease(CmsSession& session, const std::vector<Release>& releases,
                           const std::string& name);

}  // namespace mirel
