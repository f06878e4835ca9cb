/*
 * The destructor writes each stream's pending out bytes to its descriptor, stopping at a failed
 * write, then closes the _open and kernel object descriptors.
 */
#include "emu/runtime_state.h"

#include <unistd.h>

#include "emu/child_process.h"

namespace mirel::emu {

RuntimeState::~RuntimeState() {
  for (auto& [address, f] : files) {
    for (size_t done = 0; done < f.out.size();) {
      ssize_t n = ::write(f.fd, f.out.data() + done, f.out.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
  }
  for (auto& [number, fd] : lowFiles) ::close(fd);
  for (auto& [handle, object] : objects)
    if (object.fd >= 0) ::close(object.fd);
}

}  // namespace mirel::emu
