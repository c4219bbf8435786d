#pragma once

// The person's answer to the image picker on screen, as a console command of the running program:
//
//   pick [width height]   picks a photo of that many pixels (default 640 x 480), a soft gradient

namespace kit::testing {

class Console;

void addPickerCommands(Console& console);

} // namespace kit::testing
