// The IDE's entry. Until the window front end lands, this opens the named files and reports them.
#include <iostream>

#include "platform/paths.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    std::string name = mirel::AbsolutePath(argv[i]);
    std::cout << name << (mirel::FileExists(name) ? "" : " (new file)") << "\n";
  }
  return 0;
}
