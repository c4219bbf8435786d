#pragma once

// A terminal front end over the UI driver, so that a person or a script can use the program from
// standard input. One command a line; after each, once what it started has settled (transitions
// over, HTTP loads answered), the notices it led to and the key window's view tree are printed,
// then the prompt. Words with spaces go in double quotes.
//
//   tree                  print the key window's tree
//   tap <text|#tag>       tap what shows the text, or the view with the tag
//   type <field> <text>   replace the text of the field named by its text, placeholder or #tag
//   append <field> <text> type at the end of what the field holds
//   return                press the return key
//   back                  go back in the navigation shown (not while an alert or sheet is up)
//   tab <n>               switch to tab n (from 0)
//   alert <index|title>   press a button of the alert or sheet shown
//   wait <seconds>        let time pass
//   shot <file.png> [rec] [scale]
//                         save a picture of the whole screen, alerts and sheets included, and with
//                         a second file the screen record (ScreenRecord) of the same moment; at
//                         the scale given (a window's shown smaller), else the screen's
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
    // ... and then up to this long in all while HTTP loads run, so their replies show.
    static constexpr double settleLimitSeconds = 15;
    static constexpr const char* defaultPrompt = "> ";

    // The words after the command's name, and the driver of the key window.
    using Command = std::function<Status(const std::vector<std::string>& arguments, UiDriver& driver)>;

    Console();
    explicit Console(UiDriver driver);
    ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    void setPrompt(std::string prompt) { m_prompt = std::move(prompt); }

    // What a query tells: printed in place of the tree.
    using Query = std::function<Result<std::string>(const std::vector<std::string>& arguments, UiDriver& driver)>;

    // `usage` is the command's line in the help, as "open <screen>   what it does".
    void addCommand(std::string name, std::string usage, Command command);
    // A command that tells something and changes nothing on the screen.
    void addQuery(std::string name, std::string usage, Query query);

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
    struct Notices;
    struct Added {
        std::string name;
        std::string usage;
        Command command;
        Query query;
    };

    Status perform(const std::string& command, const std::vector<std::string>& arguments, const std::string& rest);
    Result<std::string> shot(const std::vector<std::string>& arguments);
    Status typeInto(const std::vector<std::string>& arguments, const std::string& rest, bool replacing);
    std::shared_ptr<ui::View> findTarget(const std::string& name) const;
    void listenForNotices();
    void printNotices(std::ostream& out);

    UiDriver m_driver;
    std::vector<Added> m_added;
    std::string m_prompt = defaultPrompt;
    std::shared_ptr<Notices> m_notices;
};

} // namespace kit::testing
