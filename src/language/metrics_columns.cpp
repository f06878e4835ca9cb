/*
 * A table of sixteen columns, each pairing a label with a function that formats one measure from a
 * function's metrics. Integers are written plainly and reals with %g, except the comment share,
 * which gets two decimals. ColumnTitle turns a label into a heading.
 */
#include "language/metrics_columns.h"

#include "shell/catalogue.h"

namespace mirel {
namespace {
std::string Int(int n) { return std::to_string(n); }
std::string Real(double d) { return Format("%g", d); }
}  // namespace

// The labels keep their colons and spacing as written; only ColumnTitle trims them.
const std::array<MeasureColumn, 16> kMeasureColumns = {{
    {"Lines:", [](const FunctionMetrics& m) { return Int(m.lines); }},
    {"Characters :", [](const FunctionMetrics& m) { return Int(m.characters); }},
    {"Operands :", [](const FunctionMetrics& m) { return Int(m.distinctOperands); }},
    {"Operators :", [](const FunctionMetrics& m) { return Int(m.OperatorKindsUsed()); }},
    {"References :", [](const FunctionMetrics& m) { return Int(m.references); }},
    {"Control operators", [](const FunctionMetrics& m) { return Int(m.controlOperators); }},
    {"Total operands :", [](const FunctionMetrics& m) { return Int(m.totalOperands); }},
    {"Total operators :", [](const FunctionMetrics& m) { return Int(m.totalOperators); }},
    {"Expressions :", [](const FunctionMetrics& m) { return Int(m.expressions); }},
    {"Length:", [](const FunctionMetrics& m) { return Real(m.length); }},
    {"Volume :", [](const FunctionMetrics& m) { return Real(m.volume); }},
    {"Level:", [](const FunctionMetrics& m) { return Real(m.level); }},
    {"Density", [](const FunctionMetrics& m) { return Real(m.Density()); }},
    {"Comments (%) :", [](const FunctionMetrics& m) { return Format("%.2f", m.commentShare); }},
    {"Gotos :", [](const FunctionMetrics& m) { return Int(m.gotos); }},
    {"Maximal depth :", [](const FunctionMetrics& m) { return Int(m.maximalDepth); }},
}};

// Strips a trailing colon, then one trailing space: "Operands :" becomes "Operands", "Lines:"
// becomes "Lines", and "Density" stays as it is.
std::string_view ColumnTitle(const MeasureColumn& column) {
  std::string_view title = column.label;
  if (title.ends_with(":")) title.remove_suffix(1);
  if (title.ends_with(" ")) title.remove_suffix(1);
  return title;
}

}  // namespace mirel
