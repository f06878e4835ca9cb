#pragma once
// The few CMS messages that have no catalogue row: fatal reader errors and the checks we add
// to keep a damaged archive from being written back.
namespace mirel::cms_texts {

inline constexpr const char* kTableFull = "Too many revisions in CMS file (at most 239)";
inline constexpr const char* kPoolFull = "CMS file too large: token text pool full";
inline constexpr const char* kEofInSkippedString =
    "Incorrect CMS file: end of file inside a string";
inline constexpr const char* kCannotCreateDirectory = "Impossible to create the Cms directory %s";
inline constexpr const char* kRevisionTwice = "Incorrect CMS file: revision %s is reached twice";
inline constexpr const char* kRevisionWithoutRecord =
    "Incorrect CMS file: revision %s has no record";

}  // namespace mirel::cms_texts
