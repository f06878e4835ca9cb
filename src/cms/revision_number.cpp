/*
 * Works on dotted revision numbers as lists of decimal text fields. It splits and counts them,
 * compares them field by field numerically without converting to integers, cuts them to their
 * leading fields, increments the last field and checks typed text.
 */
#include "cms/revision_number.h"

#include "cms/cms_report.h"
#include "shell/catalogue.h"

namespace mirel {

std::vector<std::string> RevisionFields(std::string_view number) {
  std::vector<std::string> fields;
  if (number.empty()) return fields;
  std::string field;
  for (char c : number) {
    if (c == '.') {
      fields.push_back(field);
      field.clear();
    } else {
      field += c;
    }
  }
  // A trailing dot adds no field, but an empty field between dots is kept: "1." gives one field
  // and "1..2" gives three.
  if (!field.empty()) fields.push_back(field);
  return fields;
}

int FieldCount(std::string_view number) { return static_cast<int>(RevisionFields(number).size()); }

int CompareField(std::string_view a, std::string_view b) {
  auto strip = [](std::string_view s) {
    while (s.size() > 1 && s[0] == '0') s.remove_prefix(1);
    return s;
  };
  a = strip(a);
  b = strip(b);
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  int c = a.compare(b);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

int CompareRevisions(std::string_view a, std::string_view b) {
  auto fa = RevisionFields(a);
  auto fb = RevisionFields(b);
  size_t n = std::min(fa.size(), fb.size());
  for (size_t i = 0; i < n; ++i)
    if (int c = CompareField(fa[i], fb[i])) return c;
  if (fa.size() == fb.size()) return 0;
  // The shorter one names the branch that holds the longer one, and counts as the higher.
  return fa.size() < fb.size() ? 1 : -1;
}

int CompareFirstFields(CmsReport& report, std::string_view a, std::string_view b, int n) {
  auto fa = RevisionFields(a);
  auto fb = RevisionFields(b);
  size_t limit = static_cast<size_t>(n);
  for (size_t i = 0; i < limit && i < fa.size() && i < fb.size(); ++i)
    if (int c = CompareField(fa[i], fb[i])) return c;
  size_t la = std::min(fa.size(), limit);
  size_t lb = std::min(fb.size(), limit);
  if (la == lb) {
    // Equal leading fields, where both numbers are longer than n, are refused with 194 rather than
    // counted as equal.
    if (fa.size() > limit && fb.size() > limit) report.Error(Text(194));
    return 0;
  }
  // As in CompareRevisions, the number with fewer fields counts as the higher.
  return la < lb ? 1 : -1;
}

std::string FirstFields(std::string_view number, int n) {
  auto fields = RevisionFields(number);
  std::string out;
  for (int i = 0; i < n && i < static_cast<int>(fields.size()); ++i) {
    if (i) out += '.';
    out += fields[i];
  }
  return out;
}

std::string IncrementLastField(std::string_view number) {
  auto fields = RevisionFields(number);
  if (fields.empty()) return "1";
  std::string& last = fields.back();
  int i = static_cast<int>(last.size()) - 1;
  while (i >= 0 && last[i] == '9') last[i--] = '0';
  if (i < 0)
    last.insert(last.begin(), '1');
  else
    ++last[i];
  std::string out;
  for (size_t k = 0; k < fields.size(); ++k) out += (k ? "." : "") + fields[k];
  return out;
}

bool CheckRevisionText(std::string_view text, int dots) {
  int count = 0;
  for (char c : text) {
    if (c == '.')
      ++count;
    else if (c < '0' || c > '9')
      return false;
  }
  // Empty text passes, and a negative dots skips the dot count.
  return text.empty() || dots < 0 || count == dots;
}

}  // namespace mirel
