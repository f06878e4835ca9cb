#pragma once
// The operation log viewer: the lines of LOGFILE.LOG picked by operation, user, module and a
// part of the operation's date, shown with the columns the filters leave open.
#include <string>
#include <string_view>
#include <vector>

namespace mirel {

struct Form;

struct OplogFilter {
  std::string operation = "*";  // a prefix of the first field
  std::string user = "*";       // the field before the module
  std::string module = "*";     // the last field: the CMS file's name
  std::string date = "*";       // a part of the operation's date
};

struct OplogView {
  std::string header;
  std::vector<std::string> rows;
  std::string footer;  // 3961
};

OplogView SelectOperations(std::string_view logText, const OplogFilter& filter);

// The viewer form's controls.
namespace oplog_form {
enum : int { kOperation = 10, kUser, kModule, kDate, kList, kFooter, kApply };
}

// The viewer as a form: four filter fields, the list, and "Apply" that refreshes it.
Form OplogForm(std::string logText);

}  // namespace mirel
