/*
 * Builds the stamp line from catalogue texts 3999 and 3997 or 3998, and sets it into a source. The
 * "ID" form asks for the optional id; any result other than OK counts as a cancel.
 */
#include "cms/cms_stamp.h"

#include "platform/form.h"
#include "platform/host.h"
#include "shell/catalogue.h"

namespace mirel {

std::string CmsStampLine(const std::string& cmsFile, const std::string& date,
                         const std::string& id) {
  const std::string prefix = Text(3999);
  if (id.empty()) return FormatText(3997, prefix.c_str(), cmsFile.c_str(), date.c_str());
  return FormatText(3998, prefix.c_str(), cmsFile.c_str(), date.c_str(), id.c_str());
}

std::string WithStampLine(std::string_view source, const std::string& line) {
  const std::string_view marker = Text(3999);
  std::string out;
  bool placed = false;
  size_t at = 0;
  while (at < source.size()) {
    size_t end = source.find('\n', at);
    end = end == std::string_view::npos ? source.size() : end + 1;
    const std::string_view current = source.substr(at, end - at);
    // Only the first line that starts with the 3999 prefix is replaced, where it stands; with no
    // such line, the stamp goes before the whole source. A last line without a line end is copied
    // as it is.
    if (!placed && current.substr(0, marker.size()) == marker) {
      out += line + "\n";
      placed = true;
    } else {
      out += current;
    }
    at = end;
  }
  return placed ? out : line + "\n" + out;
}

std::optional<std::string> AskStampId(Host& host) {
  constexpr int kId = 10;
  Form f;
  f.title = "ID";
  f.Add({.id = kId, .kind = FormControl::Edit, .text = "ID"});
  f.Add({.id = kIdOk, .kind = FormControl::Button, .text = "OK"});
  f.Add({.id = kIdCancel, .kind = FormControl::Button, .text = "Cancel"});
  if (host.RunForm(f) != kIdOk) return std::nullopt;
  return f.Value(kId);
}

}  // namespace mirel
