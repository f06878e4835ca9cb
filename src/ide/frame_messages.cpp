// The frame's messages, as the front end reports them.
#include <algorithm>
#include <cctype>

#include "ide/application.h"
#include "platform/paths.h"
#include "shell/catalogue.h"
#include "shell/menu_hint.h"
#include "shell/menu_state.h"
#include "shell/messages.h"

namespace mirel {
namespace {

// Letters, digits and underscore count, with bytes cast to unsigned char for std::isalnum.
bool IsIdentifierChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// The identifier just before the first "(".
std::string FunctionName(const std::string& declaration) {
  // Example: in "int  foo (int a);" the "(" is at 9. The space at 8 is skipped, and the identifier
  // read backwards from 7 gives "foo". A declaration with no "(", or with "(" first, gives "".
  size_t paren = declaration.find('(');
  if (paren == std::string::npos) return {};
  size_t end = paren;
  while (end > 0 && (declaration[end - 1] == ' ' || declaration[end - 1] == '\t')) --end;
  size_t begin = end;
  while (begin > 0 && IsIdentifierChar(declaration[begin - 1])) --begin;
  return declaration.substr(begin, end - begin);
}

}  // namespace

int Application::OnCommand(std::uint32_t command, std::intptr_t arg) {
  // Only the low 16 bits are compared, so bits above them do not hide command 1128. For it,
  // MayClose can refuse and return 0 before dispatch. Otherwise windows are closed from the back,
  // and the loop relies on CloseWindow taking each one out of state_.windows.
  if ((command & 0xFFFF) == 1128) {
    if (!MayClose()) return 0;
    while (!state_.windows.empty()) CloseWindow(state_.windows.back().window);
  }
  return dispatch_.DispatchCommand(CurrentDispatchState(), command, arg);
}

void Application::OnFocus(bool fromOtherApplication) {
  // Checks only when focus comes from another application and no file is being opened. The check
  // is posted to the host rather than run inside this handler.
  if (state_.openingFile || !fromOtherApplication) return;
  host_.Post([this] { documents_.CheckChangedOnDisk(ActiveDocument()); });
}

// Becoming active pulls the system clipboard into the internal one, and becoming inactive pushes
// the internal one out, so the two clipboards stay in step across applications.
void Application::OnActivateApplication(bool active) {
  if (active)
    documents_.ImportClipboard();
  else
    documents_.ExportClipboard();
}

void Application::OnDropFiles(const std::vector<std::string>& names) {
  for (const auto& name : names) OpenDocument(AbsolutePath(name));
}

// The menu is refreshed from the current state each time it opens, then the optional hook may
// adjust it further.
void Application::OnMenuOpen() {
  UpdateMenuState(state_.menu, keys_, CurrentMenuState(), hooks_.debuggerMenuUpdate);
  if (hooks_.menuUpdate) hooks_.menuUpdate(state_.menu);
}

// Returns true for messages it consumes, even when the hook is missing. result stays 0, except
// that for 26025 it is 1 while a build runs. Messages 26024 and 26025 reach the build hook only
// while a build runs.
bool Application::OnPartMessage(int message, std::intptr_t param, std::intptr_t arg, std::intptr_t& result) {
  result = 0;
  if (message >= 4024 && message <= 5024) {
    if (hooks_.debuggerNotification) hooks_.debuggerNotification(message, param, arg);
    return true;
  }
  if (message == 26024 || message == 26025) {
    if (state_.flags.makeRunning && hooks_.buildMessage) hooks_.buildMessage(message, param, arg);
    if (message == 26025) result = state_.flags.makeRunning;
    return true;
  }
  return false;
}

void Application::OnMenuSelect(CommandId id) {
  // Only configured utility ids get a command line for their hint; other ids give nullopt.
  auto utility = [this](CommandId uid) -> std::optional<UtilityCommandLine> {
    for (const auto& u : state_.settings.utilities)
      if (u.id == uid) return UtilityCommandLine{u.program, u.arguments};
    return std::nullopt;
  };
  StatusText(host_, MenuHint(id, utility));
}

bool Application::OnKey(std::uint8_t key, std::uint8_t modifiers) {
  CommandId id = CommandForKey(keys_, key, modifiers, state_.flags.debuggingActive);
  // A key bound to no command returns false, so the caller can handle it.
  if (!id) return false;
  OnCommand(id, 0);
  return true;
}

std::vector<MenuItem> Application::WindowListItems() const {
  std::vector<MenuItem> items;
  auto children = mdi_.Children();
  // Lists at most 100 children, numbered from 1 with a mnemonic ampersand, with ids from 3500; the
  // active child is checked. Example: the third child gets "&3 title" and id 3502.
  for (size_t i = 0; i < children.size() && i < 100; ++i) {
    MenuItem item;
    item.text = Format("&%zu %s", i + 1, mdi_.Title(children[i]).c_str());
    item.id = static_cast<CommandId>(3500 + i);
    item.checked = children[i] == mdi_.Active();
    items.push_back(std::move(item));
  }
  return items;
}

void Application::OnMenuClose() { StatusText(host_, ""); }

bool Application::OnMenuCharacter(char letter) {
  // The letter is upper-cased first, so "f" and "F" find the same Alt binding.
  const KeyBinding* row = keys_.FindAltKey(static_cast<std::uint8_t>(std::toupper(static_cast<unsigned char>(letter))));
  if (!row) return false;
  OnCommand(row->command, 0);
  return true;
}

// The zoomed flag is always stored, but the position and size only for a normal frame, so the last
// normal placement survives zooming or minimising.
void Application::OnFrameMoved(int x, int y, int cx, int cy, bool zoomed, bool minimised) {
  state_.frame.zoomed = zoomed;
  if (zoomed || minimised) return;
  state_.frame.x = x;
  state_.frame.y = y;
  state_.frame.cx = cx;
  state_.frame.cy = cy;
}

void Application::OnFrameResized(int clientWidth, int clientHeight) {
  FrameState& f = state_.frame;
  f.clientWidth = clientWidth;
  f.clientHeight = clientHeight;
  // The output area takes outputHeight at the bottom, capped at the client height, and the MDI
  // area takes the rest. Example: a client of 800x600 with outputHeight 150 gives output
  // {0,450,800,600} and MDI {0,0,800,450}; an outputHeight of 700 gives the whole client to output
  // and a height of 0 to MDI.
  int output = std::min(f.outputHeight, clientHeight);
  f.outputArea = {0, clientHeight - output, clientWidth, clientHeight};
  f.mdiArea = {0, 0, clientWidth, clientHeight - output};
}

void Application::OnAttachRequest(long processId) {
  if (!hooks_.attachDebugger) {
    StatusText(host_, "The debugger is not available yet");
    return;
  }
  // Debugging is marked active and the debug menu added only when the attach succeeds.
  if (hooks_.attachDebugger(processId, std::nullopt)) {
    state_.flags.debuggingActive = true;
    InsertDebugMenu(state_.menu);
  }
}

std::uint32_t Application::OnChannelMessage(const ChannelRequest& request) {
  switch (request.message) {
    // Replies 1 after maximising the new document's window, or 0 when the open failed.
    case kOpenFileMessage: {
      DocumentId doc = OpenDocument(AbsolutePath(request.text));
      if (!doc) return 0;
      mdi_.Maximise(WindowOf(doc)->window);
      return 1;
    }
    case kFunctionDeclarationMessage:
      InsertFunctionDeclaration(request.text);
      return 1;
    case kClientSizeMessage:
      // Height goes in the high 16 bits and width in the low 16. Example: 800x600 packs as 600<<16
      // | 800, which is 0x02580320.
      return static_cast<std::uint32_t>(state_.frame.clientHeight & 0xFFFF) << 16 |
             static_cast<std::uint32_t>(state_.frame.clientWidth & 0xFFFF);
    default:
      return 0;
  }
}

int Application::PollChannel(int timeoutMs) {
  // Without a server it returns 0. Otherwise each request is answered through OnChannelMessage.
  if (!server_) return 0;
  return server_->Poll(timeoutMs, [this](const ChannelRequest& r) { return OnChannelMessage(r); });
}

// GoToLine(1) cancels any selection first. When the document already has a function of that name,
// the caret moves to it and stays there. Otherwise the declaration up to its first ";" (all of it
// when there is none) is appended, followed by "{" and "}", and the caret goes back to the
// remembered line. An empty name always appends.
void Application::InsertFunctionDeclaration(const std::string& declaration) {
  DocumentId doc = ActiveDocument();
  if (!doc) return;
  int remembered = documents_.CaretLine(doc);
  documents_.GoToLine(doc, 1);
  std::string name = FunctionName(declaration);
  for (const auto& f : documents_.Functions(doc)) {
    if (!name.empty() && f.name == name) {
      documents_.GoToLine(doc, f.line);
      documents_.Redraw(doc);
      return;
    }
  }
  documents_.AppendLines(doc, {declaration.substr(0, declaration.find(';')), "{", "}"});
  documents_.SetModified(doc);
  documents_.GoToLine(doc, remembered);
  documents_.Redraw(doc);
}

}  // namespace mirel
