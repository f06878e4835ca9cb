#pragma once
#include <ctime>
#include <string>

namespace mirel {

// The local date and time as message 4078 writes it: year.month.day.hour.minute.second.
std::string DateTimeText();
std::string DateTimeText(std::time_t when);

}  // namespace mirel
