/*
 * Reads the head revision from at most the signature plus 80 bytes: the signature, "Head",
 * optional blanks, then everything up to the first ';'.
 */
#include "cms/cms_head.h"

#include <fstream>

#include "cms/cms_report.h"
#include "cms/cms_writer.h"
#include "cms/text_mode.h"
#include "shell/catalogue.h"

namespace mirel {

std::optional<std::string> ReadHeadQuickly(CmsReport& report, const std::string& cmsFile) {
  constexpr size_t kWindow = 80;
  std::ifstream in(cmsFile, std::ios::binary);
  if (!in) return std::nullopt;
  const std::string signature = ToDiskText(kCmsSignature);
  std::string bytes(signature.size() + kWindow, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // A short file leaves fewer bytes; when the signature does not match, the "Head" compare is
  // never reached, so it never starts past the end.
  bytes.resize(static_cast<size_t>(in.gcount()));
  if (bytes.compare(0, signature.size(), signature) != 0 ||
      bytes.compare(signature.size(), 4, "Head") != 0) {
    report.Warning(Text(225));
    return std::nullopt;
  }
  size_t at = signature.size() + 4;
  while (at < bytes.size() && (bytes[at] == ' ' || bytes[at] == '\t')) ++at;
  // The ';' must fall within the bytes read, else 225; "Head\t1.12;" after the signature gives
  // "1.12", with no blanks trimmed before the ';'.
  const size_t end = bytes.find(';', at);
  if (end == std::string::npos) {
    report.Warning(Text(225));
    return std::nullopt;
  }
  return bytes.substr(at, end - at);
}

}  // namespace mirel
