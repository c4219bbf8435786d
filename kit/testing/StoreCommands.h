#pragma once

// The person's answers to the store's payment sheet, as console commands of the running program:
//
//   store approve [id]    the waiting payment (the oldest without an id) goes through
//   store decline [id]    the store refuses it (an error other than a cancel)
//   store cancel [id]     the person cancels it

namespace kit::testing {

class Console;

void addStoreCommands(Console& console);

} // namespace kit::testing
