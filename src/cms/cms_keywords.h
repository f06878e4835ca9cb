#pragma once
// Keyword stamps in working files: "$" keyword ":" value "$" on one line. A put may take the
// revision, date, author and state of a file from them; the listing shows them all.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class CmsReport;

struct KeywordStamp {
  std::string keyword;
  std::string value;
};

// Author, Date, Header, Id, Locker, Log, CmsFile, Revision, Source, State; case counts.
bool IsStampKeyword(std::string_view word);

// Every stamp in text, in order. Ends the operation with 214, 215, 216 or 217.
std::vector<KeywordStamp> ReadKeywordStamps(CmsReport& report, std::string_view text);

// The first value of keyword among stamps.
std::optional<std::string> StampValue(const std::vector<KeywordStamp>& stamps,
                                      std::string_view keyword);

// One line "%-15s | %s" per stamp; 4062 when there are none.
std::vector<std::string> KeywordListing(const std::vector<KeywordStamp>& stamps);

// The "Keywords values" form over the stamps of a file; 173 in a box when it cannot be read.
// Returns false when nothing was shown.
bool ShowKeywordValues(CmsReport& report, const std::string& file);

}  // namespace mirel
