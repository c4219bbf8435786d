#pragma once

// The device's motion sensors, as a console command of the running program:
//
//   shake          a jolt of 2.5 g along the device's x axis, as a person shaking the phone makes

namespace kit::testing {

class Console;

void addMotionCommands(Console& console);

} // namespace kit::testing
