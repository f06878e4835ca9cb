#pragma once
// Opening the CMS file of a working file: the name rules, the path, the encoding of a binary
// working file, and the signature and header of the archive when it exists.
#include <memory>
#include <string>

#include "cms/cms_reader.h"
#include "cms/cms_records.h"

namespace mirel {

class CmsReport;
class TempFiles;

struct CmsOpenRequest {
  std::string cmsDirectory;
  std::string workingFile;
  bool mustExist = true;
  bool encodeBinary = false;
};

// The reader refers to archive: a CmsFile stays where it was made.
struct CmsFile {
  CmsFile() = default;
  CmsFile(const CmsFile&) = delete;
  CmsFile& operator=(const CmsFile&) = delete;

  std::string path;          // the CMS file
  std::string archivedFile;  // the file whose text is archived: the working file or its .UUE
  bool exists = false;       // the CMS file exists (reader is set)
  bool workingExists = false;
  CmsArchive archive;
  std::unique_ptr<CmsReader> reader;
};

// False when the working file is a directory (63 shown, skipped). A missing CMS file that must
// exist ends the operation with 16; a missing one that may be created leaves an empty header.
// The encoded copy of a binary working file is registered in temps.
bool OpenCmsFile(CmsReport& report, TempFiles& temps, const CmsOpenRequest& request, CmsFile& file);

}  // namespace mirel
