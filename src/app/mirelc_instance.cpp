// mirelc instance: what the programs of the compiler system send the running IDE, from a script.
#include <iostream>

#include "app/mirelc_commands.h"
#include "platform/instance_channel.h"
#include "platform/paths.h"

namespace mirel {

int InstanceCommand(Host&, const McOptions& o) {
  // A missing verb or text becomes "", so the verb checks below fall through to the usage.
  const std::string what = o.args.empty() ? "" : o.args[0];
  const std::string text = o.args.size() > 1 ? o.args[1] : "";
  std::uint32_t message = 0;
  std::string payload;
  // Each verb needs an exact argument count: "open" and "declare" take one text, and "size" takes
  // none.
  if (what == "open" && o.args.size() == 2) {
    message = kOpenFileMessage;
    // The path is made absolute against mirelc's working directory before it is sent.
    payload = AbsolutePath(text);
  } else if (what == "declare" && o.args.size() == 2) {
    message = kFunctionDeclarationMessage;
    payload = text;
  } else if (what == "size" && o.args.size() == 1) {
    message = kClientSizeMessage;
  } else {
    std::cerr << "mirelc instance: open FILE, declare TEXT or size\n";
    return 2;
  }
  auto answer = SendToInstance(InstanceSocketPath(), message, payload);
  if (!answer) {
    std::cerr << "mirelc instance: no running mirel answers\n";
    return 1;
  }
  if (message == kClientSizeMessage)
    std::cout << (*answer & 0xFFFF) << "x" << (*answer >> 16) << "\n";
  return 0;
}

}  // namespace mirel
