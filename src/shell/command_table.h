#pragma once
// Command ids to handlers. The rows are fixed data; the Part that owns a command registers its
// handler at start-up. A row nobody registered yet tells the user so in the status line.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace mirel {

using CommandId = std::uint16_t;
// The handler gets the command id (one handler may serve a range) and the command argument.
using CommandHandler = std::function<void(CommandId id, std::intptr_t arg)>;

enum class CommandOwner { Shell, Document, Undo, View, Search, Language, Project, Debugger, Cms, Tools };

struct CommandRow {
  CommandId id;
  const char* name;  // what the user calls it, for the "not available" line
  CommandOwner owner;
  CommandHandler handler;
};

class CommandTable {
 public:
  explicit CommandTable(std::vector<CommandRow> rows) : rows_(std::move(rows)) {}
  // The table of the Parts (145 rows) and the table of the commands the dispatch handles itself.
  static CommandTable Parts();
  static CommandTable DispatchOwn();

  // Fills the handler of a row; an id without a row gets one at the end. False when the id is 0.
  bool Register(CommandId id, CommandHandler handler);
  // Searched front to back, the first match wins.
  const CommandRow* Find(CommandId id) const;
  // Runs the row of id: its handler, or the "not available yet" line. False without a row.
  bool Run(Host& host, CommandId id, std::intptr_t arg) const;

  const std::vector<CommandRow>& Rows() const { return rows_; }

 private:
  std::vector<CommandRow> rows_;
};

// "<name> is not available yet" in the status line: the owning Part is not built.
void ReportNotAvailable(Host& host, const CommandRow& row);

}  // namespace mirel
