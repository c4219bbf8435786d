#pragma once

// A finger swipe across the paging scroller in sight, as a console command of the running program:
//
//   swipe left     drag the content one page on (the next card or page)
//   swipe right    drag it one page back

namespace kit::testing {

class Console;

void addSwipeCommands(Console& console);

} // namespace kit::testing
