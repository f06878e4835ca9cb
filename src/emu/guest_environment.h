#pragma once
// The program's own environment: a copy of the host's that getenv, _putenv and
// Get/SetEnvironmentVariable read and change, and that the programs it starts inherit. Names
// compare without case, as on Windows.
#include <optional>
#include <string>
#include <vector>

namespace mirel::emu {

class Machine;

const std::vector<std::string>& GuestEnvironment(Machine& m);
std::optional<std::string> GuestVariable(Machine& m, const std::string& name);
// An empty value removes the variable.
void SetGuestVariable(Machine& m, const std::string& name, const std::string& value);

}  // namespace mirel::emu
