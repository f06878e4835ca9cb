/*
 * Fills a CmsFile from a request. It resolves the CMS path, notes whether the working file exists,
 * and may replace a binary working file with a uuencoded temporary copy as archivedFile. When the
 * CMS file exists, its bytes go into a new CmsReader bound to file.archive, which reads only the
 * signature and header; the revision records are left to the caller.
 */
#include "cms/cms_open.h"

#include <filesystem>

#include "cms/cms_names.h"
#include "cms/cms_report.h"
#include "cms/uuencode.h"
#include "diff/text_lines.h"
#include "shell/catalogue.h"
#include "shell/temp_files.h"

namespace fs = std::filesystem;

namespace mirel {

bool OpenCmsFile(CmsReport& report, TempFiles& temps, const CmsOpenRequest& request,
                 CmsFile& file) {
  auto path = CmsFilePath(report, request.cmsDirectory, request.workingFile);
  if (!path) return false;
  file.path = *path;
  std::error_code ec;
  file.workingExists = fs::is_regular_file(request.workingFile, ec);
  file.archivedFile = request.workingFile;
  // Only a regular working file judged binary is encoded, and only when asked; otherwise
  // archivedFile stays the working file itself.
  if (request.encodeBinary && file.workingExists && IsBinaryWorkingFile(request.workingFile)) {
    auto bytes = ReadFileBytes(request.workingFile);
    if (!bytes) report.Error(FormatText(212, request.workingFile.c_str()));
    file.archivedFile = UueFileName(request.workingFile);
    const std::string name = fs::path(request.workingFile).filename().string();
    if (!WriteFileBytes(file.archivedFile, UuEncode(*bytes, name)))
      report.Error(FormatText(102, file.archivedFile.c_str()));
    temps.Register(file.archivedFile);
  }
  file.exists = fs::exists(file.path, ec);
  // A missing CMS file that may be created gives true with exists false and no reader.
  if (!file.exists) {
    if (request.mustExist) report.Error(FormatText(16, file.path.c_str()));
    return true;
  }
  auto bytes = ReadFileBytes(file.path);
  if (!bytes) report.Error(FormatText(16, file.path.c_str()));
  file.reader = std::make_unique<CmsReader>(std::move(*bytes), file.path, report, file.archive);
  file.reader->ReadSignatureAndHeader();
  return true;
}

}  // namespace mirel
