#pragma once

// A terminal front end over the UI driver, so that a person or a script can use the program from
// standard input. One command a line; after each, the key window's view tree is printed. Words
// with spaces go in double quotes.
//
//   tree                  print the key window's tree
//   tap <text|#tag>       tap what shows the text, or the view with the tag
//   type <field> <text>   type into the field named by its text, placeholder or #tag
//   return                press the return key
//   back                  go back in the navigation shown
//   tab <n>               switch to tab n (from 0)
//   alert <index|title>   press a button of the alert or sheet shown
//   wait <seconds>        let time pass
//   help, quit
//
// A program can add commands of its own, which the help lists after these.

#include "kit/testing/UiDriver.h"

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace kit::testing {

class Console {
public:
    // After each action the console waits this long, so transitions (0.35 s) are over before the
    // tree is printed.
    static constexpr double settleSeconds = 0.4;

    // The words after the command's name, and the driver of the key window.
    using Command = std::function<Status(const std::vector<std::string>& arguments, UiDriver& driver)>;

    Console() = default;
    explicit Console(UiDriver driver) : m_driver(std::move(driver)) { }

    // `usage` is the command's line in the help, as "open <screen>   what it does".
    void addCommand(std::string name, std::string usage, Command command);

    // Runs commands until "quit" or the end of the input.
    void run(std::istream& in, std::ostream& out);
    // For the program: reads commands on a thread of their own and runs each on the main run loop,
    // which keeps running between commands (so replies and timers arrive), until "quit", the end of
    // the input, or a stop of the loop. Prints the tree once at the start.
    void runBesideMainLoop(std::istream& in, std::ostream& out);
    // Runs one command line; answers false for "quit".
    bool execute(const std::string& line, std::ostream& out);
    std::string helpText() const;

private:
    struct Added {
        std::string name;
        std::string usage;
        Command command;
    };

    Status perform(const std::string& command, const std::vector<std::string>& arguments, const std::string& rest);
    std::shared_ptr<ui::View> findTarget(const std::string& name) const;

    UiDriver m_driver;
    std::vector<Added> m_added;
};

} // namespace kit::testing
