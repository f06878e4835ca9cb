/*
 * Manages named releases and batches of CMS operations. Releases are saved and loaded as numbered
 * settings. Several files can be put or got in one call, and a release is built from files with
 * their head revisions. ReleaseEntry turns each ReleaseContents line into a "file,revision" entry,
 * and GetRelease splits it again at the last comma, so these three must agree on the format. A
 * failing file does not end a batch by itself: puts go on, and gets ask first.
 */
#include "cms/cms_release.h"

#include <filesystem>
#include <sstream>

#include "cms/cms_get.h"
#include "cms/cms_head.h"
#include "cms/cms_names.h"
#include "cms/cms_put.h"
#include "cms/cms_session.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {

namespace {

// Builds setting keys from the format; for example, Name("Release%dFile%d", 2, 5) gives
// "Release2File5". The second number defaults to 0 for keys with one number.
std::string Name(const char* format, int n, int m = 0) { return Format(format, n, m); }

// A missing, unparsable or negative count reads as 0, so a bad setting yields an empty list rather
// than an exception. For example, "-3" gives 0, and "7x" gives 7 because stoi stops at the x.
int ToInt(const std::optional<std::string>& text) {
  if (!text) return 0;
  try {
    return std::max(0, std::stoi(*text));
  } catch (...) {
    return 0;
  }
}

// Asks 223 after a failed get; true goes on.
bool GoOnAfter(CmsSession& session, const std::string& file) {
  return AskYesNo(session.host, FormatText(223, file.c_str()));
}

// Gets each (file, revision); 223 after a failure. A working file the user keeps is no failure.
int GetEach(CmsSession& session, const std::vector<std::pair<std::string, std::string>>& l) {
  int got = 0;
  for (const auto& [file, revision] : l) {
    GetRequest r;
    r.file = file;
    r.revision = revision;
    r.quiet = true;
    r.askWhenChanged = true;
    bool declined = false;
    if (CmsGet(session, r, &declined)) ++got;
    else if (!declined && !GoOnAfter(session, file)) break;
  }
  return got;
}

}  // namespace

// Each list is stored as a length key followed by indexed keys; LoadReleases reads the same names,
// and missing entries become empty strings.
void StoreReleases(const std::vector<Release>& releases, const SettingWriter& write) {
  write("ReleasesListLen", std::to_string(releases.size()));
  for (size_t i = 0; i < releases.size(); ++i) {
    const Release& r = releases[i];
    const int n = static_cast<int>(i);
    write(Name("Release%d", n), r.name);
    write(Name("Release%dAuthor", n), r.author);
    write(Name("Release%dDate", n), r.date);
    write(Name("Release%dDescriptionLen", n), std::to_string(r.description.size()));
    for (size_t k = 0; k < r.description.size(); ++k)
      write(Name("Release%dDescription%d", n, static_cast<int>(k)), r.description[k]);
    write(Name("Release%dFileListLen", n), std::to_string(r.files.size()));
    for (size_t k = 0; k < r.files.size(); ++k)
      write(Name("Release%dFile%d", n, static_cast<int>(k)), r.files[k]);
  }
}

std::vector<Release> LoadReleases(const SettingReader& read) {
  std::vector<Release> releases;
  const int count = ToInt(read("ReleasesListLen"));
  for (int n = 0; n < count; ++n) {
    Release r;
    r.name = read(Name("Release%d", n)).value_or("");
    r.author = read(Name("Release%dAuthor", n)).value_or("");
    r.date = read(Name("Release%dDate", n)).value_or("");
    const int lines = ToInt(read(Name("Release%dDescriptionLen", n)));
    for (int k = 0; k < lines; ++k)
      r.description.push_back(read(Name("Release%dDescription%d", n, k)).value_or(""));
    const int files = ToInt(read(Name("Release%dFileListLen", n)));
    for (int k = 0; k < files; ++k)
      r.files.push_back(read(Name("Release%dFile%d", n, k)).value_or(""));
    releases.push_back(std::move(r));
  }
  return releases;
}

int PutSeveralFiles(CmsSession& session, const std::vector<std::string>& files,
                    const std::optional<std::string>& description) {
  // An empty list shows message 77 and puts nothing.
  if (files.empty()) {
    ErrorBox(session.host, Text(77));
    return 0;
  }
  if (!KnowUser(session)) return 0;
  int put = 0;
  for (const auto& file : files) {
    session.host.ShowProgress("put", file, put, static_cast<int>(files.size()));
    PutRequest r;
    r.file = file;
    r.quiet = true;
    // Each file gets the given description as its log, or else text 36 with the user and the
    // current time. Each successful CmsPut adds 1 to the count.
    r.message = description.value_or(
        FormatText(36, session.user.c_str(), session.now().c_str()));
    put += CmsPut(session, r);
  }
  session.host.CloseProgress();
  return put;
}

int GetSeveralFiles(CmsSession& session, const std::vector<std::string>& files) {
  std::vector<std::pair<std::string, std::string>> list;
  for (const auto& f : files) list.emplace_back(f, "");
  return GetEach(session, list);
}

// A file whose CMS path or head cannot be found is left out. A CmsAbort is caught per file, so one
// bad file does not end the listing.
std::vector<std::string> ReleaseContents(CmsSession& session,
                                         const std::vector<std::string>& files) {
  std::vector<std::string> lines;
  CmsReport report(session.host);
  for (const auto& file : files) {
    try {
      auto path = CmsFilePath(report, session.cmsDirectory, file);
      if (!path) continue;
      if (auto head = ReadHeadQuickly(report, *path))
        lines.push_back(Format("%-30s %s", file.c_str(), head->c_str()));
    } catch (const CmsAbort&) {
    }
  }
  return lines;
}

// Keeps the first two whitespace-separated words; for example, "main.c    1.4" gives "main.c,1.4".
std::string ReleaseEntry(const std::string& contentsLine) {
  std::istringstream in(contentsLine);
  std::string file, revision;
  in >> file >> revision;
  return file + "," + revision;
}

std::optional<Release> MakeRelease(CmsSession& session, const std::string& name,
                                   std::vector<std::string> description,
                                   const std::vector<std::string>& contents) {
  if (name.empty()) {
    ErrorBox(session.host, Text(224));
    return std::nullopt;
  }
  if (!KnowUser(session)) return std::nullopt;
  Release r;
  r.name = name;
  r.author = session.user;
  r.date = session.now();
  bool empty = true;
  // An empty vector, or one of empty lines only, counts as empty. The user is then asked 4155, and
  // a yes uses text 36 without its trailing newline.
  for (const auto& line : description) empty = empty && line.empty();
  if (empty) {
    if (!AskYesNo(session.host, Text(4155))) return std::nullopt;
    std::string text = FormatText(36, r.author.c_str(), r.date.c_str());
    if (!text.empty() && text.back() == '\n') text.pop_back();
    description = {text};
  }
  r.description = std::move(description);
  for (const auto& line : contents) r.files.push_back(ReleaseEntry(line));
  return r;
}

int GetRelease(CmsSession& session, const Release& release) {
  std::vector<std::pair<std::string, std::string>> list;
  for (const auto& entry : release.files) {
    // The split is at the last comma. An entry with no comma is got with an empty revision.
    const size_t comma = entry.rfind(',');
    if (comma == std::string::npos) list.emplace_back(entry, "");
    else list.emplace_back(entry.substr(0, comma), entry.substr(comma + 1));
  }
  return GetEach(session, list);
}

const Release* FindRelease(CmsSession& session, const std::vector<Release>& releases,
                           const std::string& name) {
  for (const auto& r : releases)
    if (r.name == name) return &r;
  // A missing name shows internal error 3975 and returns null.
  InternalError(session.host, 3975);
  return nullptr;
}

}  // namespace mirel
