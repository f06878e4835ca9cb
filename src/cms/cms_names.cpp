/*
 * Derives CMS file, directory and semaphore paths with std::filesystem and checks user-given
 * names. CmsFilePath checks the working file's name and refuses a CMS directory that resolves to
 * the working file's own directory. EnsureCmsDirectory asks before creating a missing directory.
 * SemaphoreFilePath names the semaphore beside its CMS file, and CheckIdentifier tests each byte's
 * lexer class.
 */
#include "cms/cms_names.h"

#include <filesystem>
#include <system_error>

#include "cms/cms_lexer.h"
#include "cms/cms_report.h"
#include "cms/cms_texts.h"
#include "shell/catalogue.h"
#include "shell/messages.h"

namespace fs = std::filesystem;

namespace mirel {

std::string DefaultCmsDirectory(const std::string& workingDirectory) {
  return (fs::path(workingDirectory) / "CMS").string();
}

std::optional<std::string> CmsFilePath(CmsReport& report, const std::string& cmsDirectory,
                                       const std::string& workingFile) {
  // Only the last path component is checked, so the directory part may hold '$' or a backslash.
  const std::string name = fs::path(workingFile).filename().string();
  if (name.find('$') != std::string::npos) report.Error(FormatText(58, '$'));
  if (name.find('\\') != std::string::npos) report.Error(Text(62));
  std::error_code ec;
  if (fs::is_directory(workingFile, ec)) {
    report.Show(FormatText(63, workingFile.c_str()));
    return std::nullopt;
  }
  fs::path workingDir = fs::path(workingFile).parent_path();
  // A bare name such as main.c has an empty parent, which "." lets compare as the current
  // directory.
  if (workingDir.empty()) workingDir = ".";
  // Both sides are made absolute and canonical as far as they exist, so a CMS directory "CMS/.."
  // and the working file "main.c" both resolve to the current directory and give 233.
  const fs::path a = fs::weakly_canonical(fs::absolute(cmsDirectory, ec), ec);
  const fs::path b = fs::weakly_canonical(fs::absolute(workingDir, ec), ec);
  if (a == b) report.Error(Text(233));
  return (fs::path(cmsDirectory) / name).string();
}

bool EnsureCmsDirectory(CmsReport& report, const std::string& cmsDirectory) {
  std::error_code ec;
  if (fs::is_directory(cmsDirectory, ec)) return true;
  if (!AskYesNo(report.host(), Text(9))) return false;
  // create_directories also returns false when the directory appeared meanwhile, so it is asked
  // once more before reporting.
  if (!fs::create_directories(cmsDirectory, ec) && !fs::is_directory(cmsDirectory))
    report.Error(Format(cms_texts::kCannotCreateDirectory, cmsDirectory.c_str()));
  return true;
}

std::string SemaphoreFilePath(const std::string& cmsFile) {
  const fs::path path(cmsFile);
  const std::string name = path.filename().string();
  std::string semaphore = "_" + name + "_";
  // Normally main.c gives _main.c_; a longer name is cut and padded to 8.3, so a 300-byte stem
  // beginning verylong with extension txt fills both parts and becomes _erylong.tx_.
  if (semaphore.size() > 255) {
    std::string stem = path.stem().string();
    std::string ext = path.extension().string();
    if (!ext.empty()) ext.erase(0, 1);
    const bool full = stem.size() >= 8 && ext.size() >= 3;
    stem = stem.substr(0, 8);
    ext = ext.substr(0, 3);
    stem.resize(8, '_');
    ext.resize(3, '_');
    // A name that fills 8.3 would otherwise be the CMS file's own short name.
    if (full) {
      stem[0] = '_';
      ext[2] = '_';
    }
    semaphore = stem + "." + ext;
  }
  return (path.parent_path() / semaphore).string();
}

bool CheckIdentifier(CmsReport& report, const std::string& name) {
  // An empty name or a non-letter first byte gives 170; then every byte must be a letter, digit or
  // identifier character, and the first that is not is named in 169.
  if (name.empty() || ClassOf(static_cast<unsigned char>(name[0])) != ByteClass::Letter) {
    report.Show(FormatText(170, name.c_str()));
    return false;
  }
  for (char c : name) {
    ByteClass k = ClassOf(static_cast<unsigned char>(c));
    if (k != ByteClass::Letter && k != ByteClass::Digit && k != ByteClass::IdChar) {
      report.Show(FormatText(169, c, name.c_str()));
      return false;
    }
  }
  return true;
}

}  // namespace mirel
