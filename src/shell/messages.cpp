/*
 * Wraps the host's boxes and questions with fixed catalogue titles. The error box restores the
 * frame first; the information box and the questions do not.
 */
#include "shell/messages.h"

#include "shell/catalogue.h"

namespace mirel {

void ErrorBox(Host& host, std::string_view text) {
  host.RestoreFrame();
  // substr keeps at most 254 characters, and a shorter text is passed whole.
  host.ShowBox(Text(406), text.substr(0, 254), BoxIcon::Error);
}

void ErrorBox(Host& host, unsigned id) { ErrorBox(host, Text(id)); }

void InfoBox(Host& host, std::string_view text) {
  host.ShowBox(Text(3981), text, BoxIcon::Information);
}

void InfoBox(Host& host, unsigned id) { InfoBox(host, Text(id)); }

int AskYesNo(Host& host, std::string_view text) {
  // Any answer other than Yes gives 0. The false here, unlike the true in AskYesNoCancel, leaves
  // out Cancel.
  return host.Ask(Text(3981), text, false) == Answer::Yes ? 1 : 0;
}

int AskYesNo(Host& host, unsigned id) { return AskYesNo(host, Text(id)); }

Answer AskYesNoCancel(Host& host, std::string_view text) { return host.Ask(Text(3981), text, true); }

// Shows the box directly, without restoring the frame as ErrorBox does.
void NoMemory(Host& host) { host.ShowBox(Text(406), Text(137), BoxIcon::Error); }

void InternalError(Host& host, int place) { ErrorBox(host, Format("InternalError %d", place)); }

void StatusText(Host& host, std::string_view text) { host.SetStatus(text); }

}  // namespace mirel
