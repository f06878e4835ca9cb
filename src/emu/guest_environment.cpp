/*
 * Keeps the guest's environment as a list of "NAME=value" strings in the machine's runtime state.
 * The list is copied from the host's environ the first time any function here touches it. Names
 * match without regard to case, and setting a variable removes every match before appending the
 * new entry.
 */
#include "emu/guest_environment.h"

#include <strings.h>

#include <algorithm>

#include "emu/machine.h"

extern char** environ;

namespace mirel::emu {
namespace {

std::vector<std::string>& Variables(Machine& m) {
  RuntimeState& r = m.Runtime();
  // The copy is taken only once, so later changes to the host's environ are not seen by the guest.
  if (!r.environmentTaken) {
    for (char** e = environ; e && *e; ++e) r.environment.push_back(*e);
    r.environmentTaken = true;
  }
  return r.environment;
}

bool Names(const std::string& entry, const std::string& name) {
  // Entry "Path=/bin" matches name "PATH": the entry is longer than 4, byte 4 is '=', and the
  // first 4 bytes agree ignoring case.
  return entry.size() > name.size() && entry[name.size()] == '=' &&
         ::strncasecmp(entry.c_str(), name.c_str(), name.size()) == 0;
}

}  // namespace

const std::vector<std::string>& GuestEnvironment(Machine& m) { return Variables(m); }

std::optional<std::string> GuestVariable(Machine& m, const std::string& name) {
  for (const std::string& e : Variables(m))
    if (Names(e, name)) return e.substr(name.size() + 1);
  return std::nullopt;
}

void SetGuestVariable(Machine& m, const std::string& name, const std::string& value) {
  auto& vars = Variables(m);
  // Every matching entry goes, so duplicates inherited from the host go too; an empty value then
  // leaves the variable removed.
  std::erase_if(vars, [&](const std::string& e) { return Names(e, name); });
  if (!value.empty()) vars.push_back(name + "=" + value);
}

}  // namespace mirel::emu
