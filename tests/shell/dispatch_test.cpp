/*
 * Tests the command dispatcher and the key binding and command tables it reads. DispatchFixture
 * builds a CommandDispatcher over a ScriptedHost and a default KeyBindingTable. Track registers a
 * handler that only records the id it was called with, so a test can see which commands reached
 * the editor's command table. Each call passes a DispatchState saying whether a document is open,
 * a debug session or tool is running, and how many modules exist. From that state the dispatcher
 * chooses between the editor's table, its own table, the tool and the frame hooks.
 */
#include "shell/dispatch.h"

#include <gtest/gtest.h>

#include "platform/scripted_host.h"

namespace mirel {
namespace {

struct DispatchFixture : ::testing::Test {
  ScriptedHost host;
  KeyBindingTable keys;
  CommandDispatcher dispatch{host, keys};
  std::vector<CommandId> ran;

  void Track(CommandTable& table, CommandId id) {
    // The handler's second parameter, the command's argument, is ignored here.
    table.Register(id, [this](CommandId got, std::intptr_t) { ran.push_back(got); });
  }
};

TEST_F(DispatchFixture, NoDocumentRuleIgnoresDocumentCommandsButNotOpenOrOpenAll) {
  for (CommandId id : {1103, 1102, 1276}) Track(dispatch.Commands(), id);
  DispatchState none;
  // Without a document, 1103 is dropped while 1102 and 1276 still run; each call returns 0.
  EXPECT_EQ(dispatch.DispatchCommand(none, 1103, 0), 0);
  EXPECT_EQ(dispatch.DispatchCommand(none, 1102, 0), 0);
  EXPECT_EQ(dispatch.DispatchCommand(none, 1276, 0), 0);
  EXPECT_EQ(ran, (std::vector<CommandId>{1102, 1276}));

  // Designated initializers leave every other DispatchState field at its default.
  DispatchState withDocument{.hasDocument = true};
  dispatch.DispatchCommand(withDocument, 1103, 0);
  EXPECT_EQ(ran.back(), 1103);
}

TEST_F(DispatchFixture, OpenNamedFileRunsWithoutDocumentAndKeepsItsArgument) {
  std::intptr_t seen = 0;
  dispatch.Own().Register(1117, [&](CommandId, std::intptr_t arg) { seen = arg; });
  // The 0x00010000 flag is taken off: the dispatcher's own handler for 1117 runs with argument 42,
  // and Last records the bare id with that argument.
  dispatch.DispatchCommand({}, 0x00010000u | 1117, 42);
  EXPECT_EQ(seen, 42);
  EXPECT_EQ(dispatch.Last().id, 1117);
  EXPECT_EQ(dispatch.Last().arg, 42);
}

TEST_F(DispatchFixture, F5AcceleratorBecomesExecuteOnlyWhileDebugging) {
  Track(dispatch.Commands(), 340);
  std::vector<CommandId> toFrame;
  dispatch.Hooks().defaultFrame = [&](CommandId id, std::intptr_t) {
    toFrame.push_back(id);
    return 1;
  };
  DispatchState debugging{.debugging = true, .hasDocument = true};
  // While debugging, accelerator 1004 becomes 340, which the dispatcher runs through the editor's
  // table and answers with 0.
  EXPECT_EQ(TranslateDebugKey(1004), 340);
  EXPECT_EQ(dispatch.DispatchCommand(debugging, 1004, 0), 0);
  EXPECT_EQ(ran, (std::vector<CommandId>{340}));

  DispatchState idle{.hasDocument = true};
  // Without a debug session 1004 stays as it is and reaches the frame hook, whose 1 is returned.
  EXPECT_EQ(dispatch.DispatchCommand(idle, 1004, 0), 1);
  EXPECT_EQ(toFrame, (std::vector<CommandId>{1004}));

  // Keys without a debugger row stay as they are (F3 is 1002).
  EXPECT_EQ(TranslateDebugKey(1002), 1002);
}

TEST_F(DispatchFixture, ToolForwardListReachesToolOnlyWhenItIsActive) {
  Track(dispatch.Commands(), 1103);
  std::vector<CommandId> toTool;
  dispatch.Hooks().sendToTool = [&](CommandId id, std::intptr_t) {
    toTool.push_back(id);
    return 7;
  };
  DispatchState tool{.toolActive = true, .hasDocument = true};
  // With a tool active, a listed command goes to sendToTool and the tool's result is returned; the
  // editor handler does not run.
  EXPECT_EQ(dispatch.DispatchCommand(tool, 1103, 0), 7);
  DispatchState editor{.hasDocument = true};
  // With no tool active the same command runs in the editor.
  EXPECT_EQ(dispatch.DispatchCommand(editor, 1103, 0), 0);
  EXPECT_EQ(toTool, (std::vector<CommandId>{1103}));
  EXPECT_EQ(ran, (std::vector<CommandId>{1103}));
  // A command outside the list goes to the editor even while the tool is active.
  Track(dispatch.Commands(), 1137);
  dispatch.DispatchCommand(tool, 1137, 0);
  EXPECT_EQ(ran.back(), 1137);
  EXPECT_EQ(ToolForwardList().size(), 27u);
}

TEST_F(DispatchFixture, UnregisteredCommandSaysSoInTheStatusLine) {
  DispatchState state{.hasDocument = true};
  // A command with no registered handler returns 0 and leaves a not-available notice naming it on
  // the status line.
  EXPECT_EQ(dispatch.DispatchCommand(state, 1150, 0), 0);
  EXPECT_EQ(host.status, "Find in files is not available yet");
  dispatch.DispatchCommand(state, 1131, 0);
  EXPECT_EQ(host.status, "Cascade is not available yet");
}

TEST_F(DispatchFixture, WindowListAndModuleRangesDependOnTheDebugSession) {
  std::vector<int> windows, modules;
  dispatch.Hooks().selectWindow = [&](int i) { windows.push_back(i); };
  dispatch.Hooks().openModule = [&](int i) { modules.push_back(i); };
  dispatch.Hooks().defaultFrame = [](CommandId, std::intptr_t) { return 1; };
  DispatchState idle{.hasDocument = true};
  // Outside a debug session 3502 selects window index 2, while 3600 is not taken and falls through
  // to the frame.
  dispatch.DispatchCommand(idle, 3502, 0);
  EXPECT_EQ(dispatch.DispatchCommand(idle, 3600, 0), 1);
  DispatchState debugging{.debugging = true, .hasDocument = true, .moduleCount = 3};
  // With moduleCount 3, 402 opens module index 2; 403 would be index 3, past the count, so it goes
  // to the frame like 3502 does while debugging.
  dispatch.DispatchCommand(debugging, 402, 0);
  EXPECT_EQ(dispatch.DispatchCommand(debugging, 403, 0), 1);
  EXPECT_EQ(dispatch.DispatchCommand(debugging, 3502, 0), 1);
  EXPECT_EQ(windows, (std::vector<int>{2}));
  EXPECT_EQ(modules, (std::vector<int>{2}));
}

TEST(KeyBindings, DefaultRowsCarryTheirBytes) {
  KeyBindingTable keys;
  struct Case {
    std::uint8_t key, modifiers;
    CommandId command;
    std::uint8_t withoutDocument;
  } cases[] = {
      {'S', keymod::Ctrl | keymod::Character, 1103, 0},
      {vk::Back, keymod::Alt | keymod::Character, 1110, 0},
      {'G', keymod::Ctrl | keymod::Character, 1123, 0},
      {vk::F(5), 0, 1268, 1},
      {vk::F(5), keymod::Ctrl, 1295, 1},
      {vk::F(4), keymod::Alt, 1106, 1},
      {vk::Down, keymod::Shift, 1115, 0},  // the first of two Shift+Down rows wins
      {vk::Right, keymod::Ctrl, 1163, 0},
  };
  for (const auto& c : cases) {
    // FindKey needs key and modifiers to match exactly and returns the first matching row, so of
    // the two Shift+Down rows 1115 is found.
    const KeyBinding* row = keys.FindKey(c.key, c.modifiers);
    ASSERT_NE(row, nullptr) << c.command;
    EXPECT_EQ(row->command, c.command);
    EXPECT_EQ(row->modifiers, c.modifiers) << c.command;
    // withoutDocument is 1 on the rows whose commands may run with no document open.
    EXPECT_EQ(row->withoutDocument, c.withoutDocument) << c.command;
  }
  // Rows leaves out the end row, so 148 rows are stored.
  EXPECT_EQ(keys.Rows().size() + 1, 149u);  // the end row is implicit
  // Rows added after the table's own: the row numbers saved with changed keys stay the same.
  EXPECT_EQ(keys.Rows()[140].command, 1196);
  // FindAltKey searches its own set of rows: it finds F12 but has none for 'Q'.
  EXPECT_EQ(keys.FindAltKey(vk::F(12))->command, 1175);
  EXPECT_EQ(keys.FindAltKey('Q'), nullptr);
}

TEST(KeyBindings, AcceleratorsThenDebuggerThenTheKeyMap) {
  KeyBindingTable keys;
  // Accelerators are tried first, then the debugger mapping when the last argument is true, then
  // the key map: plain F5 gives 1268 idle and 340 while debugging, but Ctrl+F5 stays 1295.
  EXPECT_EQ(CommandForKey(keys, vk::F(5), 0, false), 1268);
  EXPECT_EQ(CommandForKey(keys, vk::F(5), 0, true), 340);
  EXPECT_EQ(CommandForKey(keys, vk::F(5), keymod::Ctrl, true), 1295);
  EXPECT_EQ(CommandForKey(keys, vk::F(3), keymod::Shift, false), 1302);
  EXPECT_EQ(CommandForKey(keys, vk::F(11), keymod::Shift, true), 1310);
  // A key bound nowhere gives 0.
  EXPECT_EQ(CommandForKey(keys, vk::F(12), keymod::Shift, false), 0);
  EXPECT_EQ(CommandForKey(keys, vk::Back, keymod::Alt, false), 1110);
  // The keys of other programs, where the table's own leave them free.
  const std::pair<char, int> common[] = {{'Z', 1110}, {'Y', 1320}, {'A', 1321}, {'F', 1137},
                                         {'O', 1102}, {'N', 1101}, {'S', 1103}, {'X', 1111}};
  // These Ctrl letters are filled in only where the default rows leave the key free.
  for (auto [letter, command] : common)
    EXPECT_EQ(CommandForKey(keys, static_cast<std::uint8_t>(letter), keymod::Ctrl, false), command) << letter;
}

TEST(CommandTables, EveryPartCommandHasOneRow) {
  auto parts = CommandTable::Default();
  // Find must return the row itself, so a second row with the same id would fail here.
  EXPECT_EQ(parts.Rows().size(), 148u);
  for (const auto& row : parts.Rows()) EXPECT_EQ(parts.Find(row.id), &row) << row.id;
  EXPECT_EQ(parts.Find(1104), nullptr);  // Save as is handled by the dispatch itself
  // 1104 is found only in the dispatcher's own table.
  EXPECT_NE(CommandTable::DispatchOwn().Find(1104), nullptr);
}

}  // namespace
}  // namespace mirel
