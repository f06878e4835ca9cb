#pragma once
// Message boxes, questions and the status line, over the host.
#include <string>
#include <string_view>

#include "platform/host.h"

namespace mirel {

// Error box titled "Error" (406); the frame is restored first; the text is cut to 254 characters.
void ErrorBox(Host& host, std::string_view text);
void ErrorBox(Host& host, unsigned id);
// Information box titled "Information" (3981).
void InfoBox(Host& host, std::string_view text);
void InfoBox(Host& host, unsigned id);
// Yes/No question titled "Information" (3981): 1 for Yes, else 0.
int AskYesNo(Host& host, std::string_view text);
int AskYesNo(Host& host, unsigned id);
// Yes/No/Cancel question titled "Information" (3981).
Answer AskYesNoCancel(Host& host, std::string_view text);
// "No more memory left" (137).
void NoMemory(Host& host);
// "InternalError %d" with the number of the place that found the inconsistency.
void InternalError(Host& host, int place);
// A short text in the status line of the output window, without a box.
void StatusText(Host& host, std::string_view text);

}  // namespace mirel
