/*
 * Holds two fixed command tables, each a plain vector searched front to back: the Parts rows
 * grouped by owner, and the commands the dispatch handles itself. Handlers start empty and are
 * filled by Register. Run calls a row's handler, or writes the not-available line while the
 * handler is still empty; either way it reports the id as known. Default and DispatchOwn build a
 * fresh table on each call, so handlers registered on one table do not appear in another.
 */
#include "shell/command_table.h"

#include "shell/catalogue.h"
#include "shell/messages.h"

namespace mirel {
namespace {

using O = CommandOwner;

// Rows with a null name are reported by number instead of by name. Because Find stops at the first
// match, an id listed twice here would hide its later row.
std::vector<CommandRow> PartRows() {
  return {
      // The shell itself.
      {14000, "Index", O::Shell, {}}, {1254, "Disposition", O::Shell, {}},
      {1130, "Statistics", O::Shell, {}}, {1291, "Version", O::Shell, {}},
      {1248, nullptr, O::Shell, {}}, {1296, "Help", O::Shell, {}},
      // Text documents.
      {1101, "New File", O::Document, {}}, {1159, "New Editor window", O::Document, {}},
      {1102, "Open", O::Document, {}}, {1127, "Open", O::Document, {}},
      {1200, "Open binary", O::Document, {}}, {1139, "Insert a file", O::Document, {}},
      {1103, "Save", O::Document, {}}, {1167, "Save all", O::Document, {}},
      {1151, "Reload", O::Document, {}}, {1108, "Set read-only", O::Document, {}},
      {1111, "Cut", O::Document, {}}, {1113, "Paste", O::Document, {}},
      {1189, "Spaces->tabs", O::Document, {}}, {1190, "Tabs->Spaces", O::Document, {}},
      // Undo.
      {1110, "Undo", O::Undo, {}}, {1320, "Redo", O::Undo, {}},
      // Editor view.
      {1116, "Matching brace", O::View, {}}, {1191, "Recenter", O::View, {}},
      {1170, "Mark block", O::View, {}}, {1143, "Goto bookmark", O::View, {}},
      {1144, "Goto next bookmark", O::View, {}}, {1145, "Bookmarks", O::View, {}},
      {1321, "Select all", O::View, {}}, {1322, "Line numbers", O::View, {}},
      {1163, nullptr, O::View, {}}, {1164, nullptr, O::View, {}}, {1171, nullptr, O::View, {}},
      {1172, nullptr, O::View, {}}, {1211, nullptr, O::View, {}}, {1212, nullptr, O::View, {}},
      {1115, nullptr, O::View, {}}, {1153, nullptr, O::View, {}}, {1188, nullptr, O::View, {}},
      {1199, nullptr, O::View, {}}, {1154, nullptr, O::View, {}}, {1155, nullptr, O::View, {}},
      {1209, "Next function", O::View, {}}, {1210, "Previous function", O::View, {}},
      {1213, nullptr, O::View, {}},
      // Search and replace.
      {1137, "Find", O::Search, {}}, {1135, "Find Next", O::Search, {}},
      {1136, "Find Previous", O::Search, {}}, {1120, "Replace", O::Search, {}},
      // Language support and analysis.
      {1168, "Functions list", O::Language, {}}, {1175, "Structures list", O::Language, {}},
      {1185, "Search a function", O::Language, {}}, {1204, "Symbol usage", O::Language, {}},
      {1182, "ID", O::Language, {}}, {1184, "Identify file", O::Language, {}},
      {1183, "Description File", O::Language, {}}, {1177, "Show changes", O::Language, {}},
      {1201, "Copy function", O::Language, {}}, {1138, "Show #includes", O::Language, {}},
      {1147, "Show #ifdefs", O::Language, {}}, {1150, "Find in files", O::Language, {}},
      {1179, "File metrics", O::Language, {}}, {1180, "Function metrics", O::Language, {}},
      {1181, "Write prototypes", O::Language, {}}, {1193, "Show globals", O::Language, {}},
      {1194, "File relations", O::Language, {}}, {1195, "Function Tree", O::Language, {}},
      {1203, "Audit", O::Language, {}}, {1205, nullptr, O::Language, {}},
      {1219, "Strings", O::Language, {}}, {1169, "Generate .HLP", O::Language, {}},
      {1149, nullptr, O::Language, {}}, {1257, "Obj Xref", O::Language, {}},
      {1262, "Outline", O::Language, {}},
      // Projects and build.
      {1119, "Configuration", O::Project, {}}, {1229, "Create project", O::Project, {}},
      {1225, "Open project", O::Project, {}}, {1198, "Close project", O::Project, {}},
      {1246, "Erase project", O::Project, {}}, {1231, "Add/Delete files", O::Project, {}},
      {1274, "Export project", O::Project, {}}, {1275, "Import project", O::Project, {}},
      {1276, "Open all files", O::Project, {}}, {1267, "Generate Makefile", O::Project, {}},
      {1271, "Link", O::Project, {}}, {1270, "Rebuild all", O::Project, {}},
      {1290, "Compile", O::Project, {}}, {1295, "Execute the program", O::Project, {}},
      {1250, "Profiler", O::Project, {}},
      // Debugger.
      {340, "Execute", O::Debugger, {}}, {350, "Step in", O::Debugger, {}},
      {360, "Same Level", O::Debugger, {}}, {670, "Step out", O::Debugger, {}},
      {330, "Run to cursor", O::Debugger, {}}, {300, "Breakpoint", O::Debugger, {}},
      {100, "Stop debugging", O::Debugger, {}}, {210, "Restart", O::Debugger, {}},
      {220, "Break", O::Debugger, {}}, {500, nullptr, O::Debugger, {}},
      {510, nullptr, O::Debugger, {}}, {520, nullptr, O::Debugger, {}},
      {540, nullptr, O::Debugger, {}}, {550, "Machine instructions", O::Debugger, {}},
      {700, nullptr, O::Debugger, {}}, {3004, nullptr, O::Debugger, {}},
      {3008, nullptr, O::Debugger, {}}, {3009, nullptr, O::Debugger, {}},
      {3010, nullptr, O::Debugger, {}}, {370, nullptr, O::Debugger, {}},
      {660, nullptr, O::Debugger, {}}, {680, nullptr, O::Debugger, {}},
      {690, nullptr, O::Debugger, {}}, {1146, "Info", O::Debugger, {}},
      {1245, "Breakpoints", O::Debugger, {}}, {1273, "Set breakpoint", O::Debugger, {}},
      // Version control.
      {1222, "Put", O::Cms, {}}, {1223, "Get", O::Cms, {}}, {1224, "Get all", O::Cms, {}},
      {1226, "See locks", O::Cms, {}}, {1227, "Revisions", O::Cms, {}},
      {1230, nullptr, O::Cms, {}}, {1232, "Differences", O::Cms, {}},
      {1233, nullptr, O::Cms, {}}, {1234, "Get release", O::Cms, {}},
      {1235, "Save release", O::Cms, {}}, {1236, "Defaults", O::Cms, {}},
      {1237, "Show release", O::Cms, {}}, {1238, "Put all", O::Cms, {}},
      {1239, "See log", O::Cms, {}}, {1240, "Erase", O::Cms, {}},
      {1241, "Change locks", O::Cms, {}}, {1242, "Query", O::Cms, {}},
      {1243, "See operations", O::Cms, {}}, {1244, "Function history", O::Cms, {}},
      {1161, "Diff", O::Cms, {}}, {1251, "Apply patch", O::Cms, {}},
      // Outside tools.
      {1196, "DLL skeleton generator", O::Tools, {}}, {1265, "Resource editor", O::Tools, {}},
      {1455, "Icon editor", O::Tools, {}}, {1456, "Cursor editor", O::Tools, {}},
      {1463, nullptr, O::Tools, {}}, {1297, "Executable stats", O::Tools, {}},
      {1298, "Function size stats", O::Tools, {}}, {1299, nullptr, O::Tools, {}},
      {1301, "Documentation", O::Tools, {}}, {1302, "Documentation", O::Tools, {}},
      {1303, "Documentation", O::Tools, {}}, {1304, "Documentation", O::Tools, {}},
  };
}

// Fixed rows plus two numbered ranges appended below; every row has the shell as owner.
std::vector<CommandRow> DispatchOwnRows() {
  std::vector<CommandRow> rows = {
      {1104, "Save as", O::Shell, {}},        {1105, "Print", O::Shell, {}},
      {1106, "Quit", O::Shell, {}},           {1107, "About", O::Shell, {}},
      {1109, "Close", O::Shell, {}},          {1112, "Copy", O::Shell, {}},
      {1117, "Open file", O::Shell, {}},      {1118, "Files bar", O::Shell, {}},
      {1121, "Top", O::Shell, {}},            {1122, "End", O::Shell, {}},
      {1123, "Line", O::Shell, {}},           {1124, "Execute", O::Shell, {}},
      {1126, "Copy to File", O::Shell, {}},   {1131, "Cascade", O::Shell, {}},
      {1132, "Tile", O::Shell, {}},           {1133, "Arrange icons", O::Shell, {}},
      {1142, "Set bookmark", O::Shell, {}},   {1152, "Utilities", O::Shell, {}},
      {1156, "Make", O::Shell, {}},           {1158, "Search definition", O::Shell, {}},
      {1165, nullptr, O::Shell, {}},          {1272, nullptr, O::Shell, {}},
      {1166, nullptr, O::Shell, {}},          {1172, nullptr, O::Shell, {}},
      {1186, "Go to line", O::Shell, {}},     {1174, "Browse fn defs", O::Shell, {}},
      {1176, "Function", O::Shell, {}},       {1178, "Reformat", O::Shell, {}},
      {1187, "Slice by local", O::Shell, {}}, {1192, "Show results", O::Shell, {}},
      {1220, "Level", O::Shell, {}},          {1247, "Help contents", O::Shell, {}},
      {1258, "Help", O::Shell, {}},           {1268, "Debugger", O::Shell, {}},
      {1280, "Word completion", O::Shell, {}},
  };
  // Ids 1214 to 1217 are four rows sharing one name. A handler receives the id it was run for, so
  // one function registered under each id can tell them apart.
  for (CommandId id = 1214; id <= 1217; ++id) rows.push_back({id, "Recent file", O::Shell, {}});
  // Ids 1300 to 1312 add thirteen rows. Ids 1301 to 1304 also have rows in the Parts table, so
  // which row runs depends on the table searched first.
  for (CommandId id = 1300; id <= 1312; ++id) rows.push_back({id, "Utility", O::Shell, {}});
  return rows;
}

}  // namespace

// Each call returns a new table with every handler empty.
CommandTable CommandTable::Default() { return CommandTable(PartRows()); }

CommandTable CommandTable::DispatchOwn() { return CommandTable(DispatchOwnRows()); }

// Id 0 is refused. Registering an id that already has a handler replaces it, so the last
// registration wins.
bool CommandTable::Register(CommandId id, CommandHandler handler) {
  if (id == 0) return false;
  // Only the first row with the id is updated, the same row Find returns.
  for (auto& row : rows_) {
    if (row.id == id) {
      // The row's name and owner stay as they were.
      row.handler = std::move(handler);
      return true;
    }
  }
  // An unknown id gets a nameless shell row at the end. If the handler passed is empty, the
  // not-available line for it shows the number.
  rows_.push_back({id, nullptr, CommandOwner::Shell, std::move(handler)});
  return true;
}

// A linear scan. The returned pointer stays valid only until rows_ grows, since Register may
// reallocate the vector.
const CommandRow* CommandTable::Find(CommandId id) const {
  for (const auto& row : rows_)
    if (row.id == id) return &row;
  return nullptr;
}

// Only a missing row gives false. A row without a handler still returns true after writing the
// status line, so true means the id is listed, not that a handler ran.
bool CommandTable::Run(Host& host, CommandId id, std::intptr_t arg) const {
  const CommandRow* row = Find(id);
  if (!row) return false;
  if (row->handler)
    row->handler(id, arg);
  else
    ReportNotAvailable(host, *row);
  return true;
}

void ReportNotAvailable(Host& host, const CommandRow& row) {
  // Row {1248, null} gives "Command 1248 is not available yet"; row {1102, "Open"} gives "Open is
  // not available yet".
  StatusText(host, row.name ? Format("%s is not available yet", row.name)
                            : Format("Command %d is not available yet", row.id));
}

}  // namespace mirel
