#pragma once
// The new CMS file as it is written: text in memory with LF line ends, put on disk with CR LF
// (text_mode.h) when the operation replaces the old file.
#include <string>
#include <string_view>

#include "cms/cms_records.h"

namespace mirel {

class CmsWriter {
 public:
  void Put(std::string_view text) { text_ += text; }
  void Put(char c) { text_ += c; }
  // The content of a string: every "@" doubled.
  void PutQuoted(std::string_view content);
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

inline constexpr std::string_view kCmsSignature = "This is a CMS file. Do NOT edit!\n";

// The signature line and the header section.
void WriteHeader(CmsWriter& out, const CmsHeader& header);
// One record per live revision: the head, along Next, then each node's branches.
void WriteRevisionRecords(CmsWriter& out, const CmsHeader& header);
// A new CMS file's description: always closed by a line end before its "@".
void WriteNewDescription(CmsWriter& out, std::string_view text);
// A replaced description: a line end is added only when the text has none at its end.
void WriteReplacedDescription(CmsWriter& out, std::string_view text);
// "Description" and the opening "@" of a kept description; the caller then copies the old
// string in echo mode (CmsLexer::SkipString with echo on copies the rest byte for byte).
void WriteKeptDescriptionStart(CmsWriter& out);
// One text section. The log gets a line end before its "@" unless it has one; the text is
// written exactly as it is (a text without a final line end is closed by "@" on its last line).
void WriteTextSection(CmsWriter& out, std::string_view number, std::string_view log,
                      std::string_view text);

}  // namespace mirel
