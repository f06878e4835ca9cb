#pragma once
// Revision numbers: decimal fields separated by "." (1.3, 1.3.2.1). An even count of fields
// names a revision, an odd count a branch. Fields are compared as integers of any length, so
// damaged archives with huge numbers never overflow anything.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

class CmsReport;

// The fields of a number; a trailing "." adds no field. Leading zeros are kept as written.
std::vector<std::string> RevisionFields(std::string_view number);
int FieldCount(std::string_view number);
inline bool IsRevisionNumber(std::string_view number) { return FieldCount(number) % 2 == 0; }

// Compares two decimal fields as integers: <0, 0, >0.
int CompareField(std::string_view a, std::string_view b);
// Field by field; a number that runs out of fields while all compared ones are equal is the
// higher (1.3.2 > 1.3.2.5). An empty number compares as having no fields.
int CompareRevisions(std::string_view a, std::string_view b);
// Which of the two is higher on their first n fields. Ends the operation with 194 when both
// still have fields after n equal ones.
int CompareFirstFields(CmsReport& report, std::string_view a, std::string_view b, int n);

// The first n fields joined again ("1.3.2.4", 2 -> "1.3").
std::string FirstFields(std::string_view number, int n);
// The number with its last field increased by one (1.3 -> 1.4, 1.9 -> 1.10).
std::string IncrementLastField(std::string_view number);

// Every character a digit or "."; with dots >= 0 the count of dots must equal it. Empty passes.
bool CheckRevisionText(std::string_view text, int dots = -1);

}  // namespace mirel
