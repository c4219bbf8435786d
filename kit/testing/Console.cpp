#include "kit/testing/Console.h"

#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/ui/View.h"

#include <istream>
#include <ostream>
#include <thread>

namespace kit::testing {

namespace {

// Splits a line into words; a word in double quotes may hold spaces (and \" for a quote).
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> result;
    std::string current;
    bool quoted = false, inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted && c == '\\' && i + 1 < line.size()) {
            current += line[++i];
        } else if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord)
                result.push_back(std::exchange(current, {}));
            inWord = false;
        } else {
            current += c;
            inWord = true;
        }
    }
    if (inWord)
        result.push_back(current);
    return result;
}

// The text after the first `count` words, unquoted when it is one quoted word.
std::string restAfter(const std::string& line, size_t count)
{
    auto all = words(line);
    if (all.size() == count + 1)
        return all[count];
    size_t position = 0;
    for (size_t word = 0; word < count; ++word) {
        position = line.find_first_not_of(" \t", position);
        bool quoted = position != std::string::npos && line[position] == '"';
        position = quoted ? line.find('"', position + 1) + 1 : line.find_first_of(" \t", position);
        if (position == std::string::npos || position == 0)
            return {};
    }
    position = line.find_first_not_of(" \t", position);
    return position == std::string::npos ? std::string() : line.substr(position);
}

std::optional<int> number(const std::string& text)
{
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos)
        return std::nullopt;
    return intValueOfText(text);
}

} // namespace

void Console::addCommand(std::string name, std::string usage, Command command)
{
    m_added.push_back({ std::move(name), std::move(usage), std::move(command) });
}

std::string Console::helpText() const
{
    std::string text = "commands:\n"
           "  tree                  print the key window's tree\n"
           "  tap <text|#tag>       tap what shows the text, or the view with the tag\n"
           "  type <field> <text>   type into the field named by its text, placeholder or #tag\n"
           "  return                press the return key\n"
           "  back                  go back in the navigation shown\n"
           "  tab <n>               switch to tab n (from 0)\n"
           "  alert <index|title>   press a button of the alert or sheet shown\n"
           "  wait <seconds>        let time pass\n";
    for (const auto& added : m_added)
        text += "  " + added.usage + "\n";
    return text
        + "  help                  this list\n"
          "  quit                  leave\n";
}

void Console::run(std::istream& in, std::ostream& out)
{
    std::string line;
    while (std::getline(in, line)) {
        if (!execute(line, out))
            return;
    }
}

void Console::runBesideMainLoop(std::istream& in, std::ostream& out)
{
    execute("tree", out);
    // The reader may still wait for input when the loop stops on a signal: it is left behind,
    // and ends with the process.
    std::thread([this, &in, &out] {
        std::string line;
        bool more = true;
        while (more && std::getline(in, line))
            RunLoop::main().invokeAndWait([&] { more = execute(line, out); });
        RunLoop::main().post([] { RunLoop::main().stop(); });
    }).detach();
    RunLoop::main().run();
}

bool Console::execute(const std::string& line, std::ostream& out)
{
    auto all = words(line);
    if (all.empty())
        return true;
    const std::string& command = all.front();
    if (command == "quit" || command == "exit")
        return false;
    if (command == "help") {
        out << helpText() << std::flush;
        return true;
    }
    std::vector<std::string> arguments(all.begin() + 1, all.end());
    auto result = perform(command, arguments, restAfter(line, 1));
    if (result.isError())
        out << "error: " << result.error().message << "\n";
    m_driver.settle();
    out << m_driver.printTree() << std::flush;
    return true;
}

std::shared_ptr<ui::View> Console::findTarget(const std::string& name) const
{
    if (name.size() > 1 && name[0] == '#') {
        if (auto tag = number(name.substr(1)))
            return m_driver.findByTag(*tag);
    }
    return m_driver.findByText(name);
}

Status Console::perform(const std::string& command, const std::vector<std::string>& arguments, const std::string& rest)
{
    auto acted = [this](Status status) {
        if (!status.isError())
            m_driver.wait(settleSeconds);
        return status;
    };
    if (command == "tree")
        return ok();
    if (command == "tap" && !rest.empty()) {
        auto target = findTarget(rest);
        if (!target)
            return makeError("tap: nothing shows \"" + rest + "\"");
        return acted(m_driver.tap(target));
    }
    if (command == "type" && arguments.size() >= 2) {
        auto field = findTarget(arguments[0]);
        if (!field)
            return makeError("type: no field \"" + arguments[0] + "\"");
        std::string line = "type " + rest;
        return acted(m_driver.typeText(field, restAfter(line, 2)));
    }
    if (command == "return")
        return acted(m_driver.pressReturn());
    if (command == "back")
        return acted(m_driver.goBack());
    if (command == "tab" && arguments.size() == 1 && number(arguments[0]))
        return acted(m_driver.switchTab(*number(arguments[0])));
    if (command == "alert" && !rest.empty()) {
        if (auto index = number(rest))
            return acted(m_driver.pressAlertButton(*index));
        return acted(m_driver.pressAlertButton(rest));
    }
    if (command == "wait" && arguments.size() == 1) {
        double seconds = doubleValueOfText(arguments[0]);
        if (seconds < 0)
            return makeError("wait: the time must not be negative");
        m_driver.wait(seconds);
        return ok();
    }
    for (const auto& added : m_added) {
        if (added.name == command)
            return acted(added.command(arguments, m_driver));
    }
    return makeError("unknown or incomplete command \"" + command + "\" (try help)");
}

} // namespace kit::testing
