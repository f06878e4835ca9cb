/*
 * Filters the operation log line by line and formats the matching lines as columns.
 * SelectOperations splits each line at blanks, Parse keeps revision lines and error or warning
 * lines, and Accepts applies the four filters. Column adds only the columns whose filter is open,
 * the same choice that builds the header from texts 240 to 244. OplogForm keeps the log text in a
 * refresh closure that reruns SelectOperations with the form's four edit values.
 */
#include "cms/cms_oplog_view.h"

#include <optional>
#include <sstream>

#include "platform/form.h"
#include "shell/catalogue.h"

namespace mirel {

namespace {

struct Operation {
  std::string name, version, user, date, module;
};

std::vector<std::string> Fields(std::string_view line) {
  std::vector<std::string> fields;
  std::istringstream in{std::string(line)};
  for (std::string f; in >> f;) fields.push_back(f);
  return fields;
}

// A revision line has its version ending in "r" and its operation date in "o"; an error or
// warning line keeps its date at the end and has no version. Anything else is not an operation
// of ours (a damaged or foreign line) and is skipped.
std::optional<Operation> Parse(const std::vector<std::string>& f) {
  Operation op;
  // For example f[1] "1.3r" gives version 1.3, and the trailing "o" is likewise cut from the date
  // in f[6].
  if (f.size() == 9 && f[1].back() == 'r' && f[6].back() == 'o') {
    op.name = f[0];
    op.version = f[1].substr(0, f[1].size() - 1);
    op.date = f[6].substr(0, f[6].size() - 1);
    op.user = f[7];
    op.module = f[8];
    return op;
  }
  if (f.size() >= 2 && (f[0] == "error" || f[0] == "warn")) {
    op.name = f[0];
    // User and module stay empty, so a set user or module filter never accepts these lines.
    op.date = f.back();  // error and warning lines name no user nor module
    return op;
  }
  return std::nullopt;
}

// An empty filter or "*" leaves it open.
bool Any(const std::string& filter) { return filter.empty() || filter == "*"; }

bool Accepts(const Operation& op, const OplogFilter& f) {
  // The operation matches as a prefix, so "lo" accepts lock; user and module must be equal, and
  // the date may occur anywhere in the date field.
  return (Any(f.operation) || op.name.rfind(f.operation, 0) == 0) &&
         (Any(f.user) || op.user == f.user) && (Any(f.module) || op.module == f.module) &&
         (Any(f.date) || op.date.find(f.date) != std::string::npos);
}

void Column(std::string& row, bool open, const char* format, const std::string& value) {
  if (open) row += Format(format, value.c_str());
}

}  // namespace

OplogView SelectOperations(std::string_view logText, const OplogFilter& filter) {
  OplogView view;
  const bool opOpen = Any(filter.operation), userOpen = Any(filter.user),
             dateOpen = Any(filter.date), moduleOpen = Any(filter.module);
  // The version heading 241 is always present, matching the version column that is always added.
  view.header = std::string(opOpen ? Text(240) : "") + Text(241) + (userOpen ? Text(242) : "") +
                (dateOpen ? Text(243) : "") + (moduleOpen ? Text(244) : "");
  int total = 0;
  std::istringstream in{std::string(logText)};
  for (std::string line; std::getline(in, line);) {
    // Log lines end with CR LF; the CR is dropped before splitting.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.size() < 3) continue;
    const std::optional<Operation> parsed = Parse(Fields(line));
    if (!parsed) continue;
    // Total counts every parsed operation, whether filtered or not, so the footer reads for
    // example 2 rows of 40.
    ++total;
    const Operation& op = *parsed;
    if (!Accepts(op, filter)) continue;
    std::string row;
    Column(row, opOpen, "%-10s", op.name);
    Column(row, true, " %9s", op.version);
    Column(row, userOpen, " %9s", op.user);
    Column(row, dateOpen, " %-20s", op.date);
    Column(row, moduleOpen, " %s", op.module);
    view.rows.push_back(row);
  }
  view.footer = FormatText(3961, static_cast<int>(view.rows.size()), total);
  return view;
}

Form OplogForm(std::string logText) {
  using namespace oplog_form;
  Form form;
  form.title = "CMS operations log";
  form.Add({.id = kOperation, .kind = FormControl::Edit, .text = "Operation", .value = "*"});
  form.Add({.id = kUser, .kind = FormControl::Edit, .text = "User", .value = "*"});
  form.Add({.id = kModule, .kind = FormControl::Edit, .text = "Module", .value = "*"});
  form.Add({.id = kDate, .kind = FormControl::Edit, .text = "Date", .value = "*"});
  form.Add({.id = kList, .kind = FormControl::List});
  form.Add({.id = kFooter, .kind = FormControl::Label});
  form.Add({.id = kApply, .kind = FormControl::Button, .text = "Apply"});
  form.Add({.id = kIdOk, .kind = FormControl::Button, .text = "Close"});
  // The closure owns the log text; copying it into onButton carries that text along for later
  // refreshes.
  auto refresh = [text = std::move(logText)](Form& f) {
    const OplogView view = SelectOperations(
        text, {f.Value(kOperation), f.Value(kUser), f.Value(kModule), f.Value(kDate)});
    f.Find(kList)->items = view.rows;
    // The header becomes the list's first item, above the rows.
    f.Find(kList)->items.insert(f.Find(kList)->items.begin(), view.header);
    f.Find(kFooter)->text = view.footer;
  };
  refresh(form);
  form.onButton = [refresh](Form& f, int button) {
    // Apply refreshes the list and gives false; every other button, Close among them, gives true.
    if (button != kApply) return true;
    refresh(f);
    return false;
  };
  return form;
}

}  // namespace mirel
