// user32 functions served by the host: a console program's message box becomes two lines on
// the error output, and wsprintf formats as msvcrt's printf does (without floating point).
#include "emu/guest_format.h"
#include "emu/host_functions.h"

namespace mirel::emu {
namespace {

constexpr uint32_t kIdOk = 1;
constexpr size_t kWsprintfLimit = 1024;  // wsprintf writes at most this many bytes

void MessageBoxAFn(HostCall& c) {
  std::string caption = c.Arg(2) ? c.m.String(c.Arg(2), 4096) : "Error";
  std::string text = c.Arg(1) ? c.m.String(c.Arg(1), 65536) : "";
  c.m.Output(2, caption + ": " + text + "\n");
  c.Return(kIdOk);
}

void Store(HostCall& c, uint32_t buffer, std::string text) {
  if (text.size() > kWsprintfLimit - 1) text.resize(kWsprintfLimit - 1);
  c.m.Write(buffer, text.c_str(), text.size() + 1);
  c.Return(static_cast<uint32_t>(text.size()));
}

void WsprintfAFn(HostCall& c) {
  Store(c, c.Arg(0), FormatGuest(c.m, c.m.String(c.Arg(1)), c.ArgAddress(2)));
}

void WvsprintfAFn(HostCall& c) {
  Store(c, c.Arg(0), FormatGuest(c.m, c.m.String(c.Arg(1)), c.Arg(2)));
}

const HostEntry kFunctions[] = {
    {"MessageBoxA", MessageBoxAFn},
    {"wsprintfA", WsprintfAFn},
    {"wvsprintfA", WvsprintfAFn},
};

}  // namespace

std::span<const HostEntry> User32Functions() { return kFunctions; }

}  // namespace mirel::emu
