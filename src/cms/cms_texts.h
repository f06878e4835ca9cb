#pragma once
// The few CMS messages that have no catalogue row: fatal reader errors and the checks we add
// to keep a damaged archive from being written back.
namespace mirel::cms_texts {

inline constexpr const char* kPoolFull = "CMS file too large: token text pool full";
inline constexpr const char* kEofInSkippedString =
    "Incorrect CMS file: end of file inside a string";
inline constexpr const char* kCannotCreateDirectory = "Impossible to create the Cms directory %s";
inline constexpr const char* kRevisionTwice = "Incorrect CMS file: revision %s is reached twice";
inline constexpr const char* kRevisionWithoutRecord =
    "Incorrect CMS file: revision %s has no record";

// Edit scripts that no writer makes: a digit or a byte of the archive was changed.
inline constexpr const char* kDamagedScript = "Incorrect CMS file: damaged edit script (%s)";
inline constexpr const char* kEmptyRange = "a command for no lines";
inline constexpr const char* kChangesTouch = "two changes without a line between them";
inline constexpr const char* kScriptEndsInsideLines = "the script ends inside inserted lines";
inline constexpr const char* kOpenLineInside = "a line without line end inside the text";

// A CMS file that an operation would write anew but that is not whole.
inline constexpr const char* kDamagedArchive =
    "CMS file %s is damaged (%s): it is left as it is";
inline constexpr const char* kEndInside = "it ends inside %s";
inline constexpr const char* kNotASection = "text after the last revision";
inline constexpr const char* kUnknownSection = "a text for revision %s, which has no record";
inline constexpr const char* kSecondSection = "a second text for revision %s";
inline constexpr const char* kNoSection = "no text for revision %s";
inline constexpr const char* kNoText = "revision %s has no text";
inline constexpr const char* kSectionEarly = "the text of revision %s comes before its base";
inline constexpr const char* kBadScript = "the edit script of revision %s: %s";

// The operation log.
inline constexpr const char* kLogNotWritable = "Log file %s cannot be written (%s). No log";
inline constexpr const char* kStaleLogLock = "Stale log lock %s removed: %s";
inline constexpr const char* kLockTooOld = "it is older than %d seconds";
inline constexpr const char* kLockOwnerGone = "its writer, process %ld, is gone";

// A put that takes its values from the working file's stamps found no State stamp.
inline constexpr const char* kNoState = "No state in %s";
}  // namespace mirel::cms_texts
