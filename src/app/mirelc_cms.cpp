// mirelc cms: the CMS commands on the console.
#include <filesystem>
#include <iostream>

#include "app/mirelc_commands.h"
#include "cms/cms_listing.h"
#include "cms/cms_open.h"
#include "cms/cms_report.h"
#include "cms/semaphore.h"
#include "shell/temp_files.h"

namespace mirel {

namespace {

// --cms-dir=DIR, or --cms-dir with DIR as the argument after the file; else ./CMS.
std::string CmsDirectory(const McOptions& o) {
  for (const auto& f : o.flags) {
    if (f.rfind("--cms-dir=", 0) == 0) return f.substr(10);
    if (f == "--cms-dir" && o.args.size() > 2) return o.args[2];
  }
  return "CMS";
}

int LogCommand(Host& host, const McOptions& o) {
  if (o.args.size() < 2) {
    std::cerr << "usage: mirelc cms log FILE [--cms-dir DIR]\n";
    return 2;
  }
  CmsReport report(host);
  TempFiles temps;
  try {
    CmsFile file;
    if (!OpenCmsFile(report, temps, {CmsDirectory(o), o.args[1], true, false}, file)) return 2;
    SemaphoreClaim notInUse(report, file.path, "", false);
    file.reader->ReadRevisionRecords();
    ReadAllLogs(*file.reader);
    std::cout << RevisionTreeListing(file.archive.header);
  } catch (const CmsAbort&) {
    temps.DeleteAll();
    return 2;
  }
  temps.DeleteAll();
  return report.errors ? 2 : 0;
}

}  // namespace

int CmsCommand(Host& host, const McOptions& o) {
  if (!o.args.empty() && o.args[0] == "log") return LogCommand(host, o);
  std::cerr << "usage: mirelc cms log FILE [--cms-dir DIR]\n";
  return 2;
}

}  // namespace mirel
