#pragma once

// What a person does inside the web page on screen, as a console command of the running program
// (the web view stand-in fetches nothing, so a page's links are followed by name):
//
//   link <url>   the web view on screen follows a link to <url>, as a tap on it in the page would

namespace kit::testing {

class Console;

void addWebCommands(Console& console);

} // namespace kit::testing
