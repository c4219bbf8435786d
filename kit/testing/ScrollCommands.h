#pragma once

// A finger drag through the list in sight, as a console command of the running program:
//
//   scroll end     drag the vertical scroller in sight until the end of its content shows (the
//                  lists load their next page when a drag ends there)

namespace kit::testing {

class Console;

void addScrollCommands(Console& console);

} // namespace kit::testing
