#pragma once

// Lines for the person using the program as well as for the log: why an action of theirs did
// nothing ("not part of this build yet", a refused jump). A notice is logged at info; the listener
// (the console) shows it too, and may be called on any thread.

#include <functional>
#include <string_view>

namespace kit::log {

void notice(std::string_view message);
// One listener at a time; null removes it.
void setNoticeListener(std::function<void(std::string_view)> listener);

} // namespace kit::log
