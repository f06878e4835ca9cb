#pragma once
// What one comparison is asked to do, and the changes it finds.
#include <string>
#include <vector>

namespace mirel {

struct DiffOptions {
  bool changeList = false;          // fill DiffRequest::changes; no edit script file is written
  bool ignoreSpaces = false;        // runs of blanks compare as one space, trailing blanks vanish
  bool ignoreCase = false;          // lines compare in upper case
  bool assumeCSyntax = false;       // compare the C scanner's normalised texts
  bool resultToFile = false;        // write the report file
  bool generatePatch = false;       // the edit script plus a checksum trailer
  bool keepInsertedText = false;    // each change also carries its inserted lines
  bool mergeInteractively = false;  // each change also carries its two edit commands
};

// One stretch where the files differ. Kept in file order.
struct ChangeRecord {
  std::string insertedText;  // keepInsertedText: the inserted lines joined by "\n"
  int inserted = 0;          // lines taken from file 2
  int deleted = 0;           // lines removed from file 1
  int firstDeleted = 0;      // 1-based line of file 1; 0 when none
  int firstInserted = 0;     // 1-based line of file 2; 0 when none
  // Where the change stands in each file, counted from 0, also when it has no lines there: a
  // pure insertion still needs its place in file 1.
  int start1 = 0;
  int start2 = 0;
  bool rejected = false;      // interactive merge: keep file 1 here
  std::string deleteCommand;  // mergeInteractively: "d%d %d\n" or ""
  std::string insertCommand;  // mergeInteractively: "a%d %d\n" and its lines, or ""
};

struct DiffRequest {
  std::string file1;
  std::string pattern1;  // directory comparison
  std::string file2;
  std::string pattern2;
  std::string output;  // edit script or patch script
  std::vector<ChangeRecord> changes;
  std::string report;  // report file
  DiffOptions options;
  std::string typed1;  // the names as the user typed them; they may hold a "*" pattern
  std::string typed2;
};

// Results of a comparison.
enum : int { kIdentical = 0, kDifferent = 1, kUnreadable = 2, kInternalFailure = -1 };

}  // namespace mirel
