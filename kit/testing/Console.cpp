/*
 * Drives the user interface from lines of text and prints what came of them. execute() handles
 * each line: quit, help, shot and added queries are dealt with there, and other commands go to
 * perform(), after which the driver settles and the notices and the tree are printed. run() does
 * this on the calling thread; runBesideMainLoop() reads on a second thread and hands each line to
 * the main run loop. Notices from the log collect in m_notices until the next printing.
 */
#include "kit/testing/Console.h"

#include "kit/foundation/Notice.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/ScreenRecord.h"
#include "kit/ui/Screen.h"
#include "kit/ui/View.h"
#include "kit/ui/ViewPainter.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <istream>
#include <mutex>
#include <ostream>
#include <thread>

namespace kit::testing {

namespace {

// A picture four times the screen's points each way is more than any display shows.
constexpr double kMaximumShotScale = 4;

Status writeWhole(const std::string& path, const std::string& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    // The explicit flush brings out an error that would otherwise pass unnoticed when the stream
    // is destroyed.
    if (!(file << bytes) || !file.flush())
        return makeError("shot: cannot write " + path);
    return ok();
}

// Splits a line into words; a word in double quotes may hold spaces (and \" for a quote).
std::vector<std::string> words(const std::string& line)
{
    std::vector<std::string> result;
    std::string current;
    bool quoted = false, inWord = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        // Within quotes a backslash takes the next character as it is; outside them it is an
        // ordinary character.
        if (quoted && c == '\\' && i + 1 < line.size()) {
            current += line[++i];
        } else if (c == '"') {
            quoted = !quoted;
            // Set even if nothing follows, so that "" counts as an empty word: type name "" clears
            // the field.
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
    // A quote left open ends with the line, and what it held still counts as a word.
    if (inWord)
        result.push_back(current);
    return result;
}

// The text after the first `count` words, unquoted when it is one quoted word.
std::string restAfter(const std::string& line, size_t count)
{
    auto all = words(line);
    // With one word left, its unquoted form is the answer: tap "Sign in" with a count of 1 gives
    // Sign in. Otherwise the line itself is cut, which keeps the spacing between the remaining
    // words.
    if (all.size() == count + 1)
        return all[count];
    size_t position = 0;
    for (size_t word = 0; word < count; ++word) {
        position = line.find_first_not_of(" \t", position);
        bool quoted = position != std::string::npos && line[position] == '"';
        // When no closing quote is found, npos + 1 wraps to 0, which is why the test below looks
        // for 0 as well as npos.
        position = quoted ? line.find('"', position + 1) + 1 : line.find_first_of(" \t", position);
        if (position == std::string::npos || position == 0)
            return {};
    }
    position = line.find_first_not_of(" \t", position);
    return position == std::string::npos ? std::string() : line.substr(position);
}

std::optional<int> number(const std::string& text)
{
    // Only digits and minus signs get through, so "+5" and "5 " are not numbers here.
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos)
        return std::nullopt;
    return intValueOfText(text);
}

// A whole decimal number ("2", "0.5"), nothing else.
std::optional<double> decimal(const std::string& text)
{
    // strtod alone would also take leading blanks, exponents, hexadecimal, "inf" and "nan"; this
    // filter keeps them out. The check of the end then refuses leftovers, as in "1.2.3", where
    // reading stops at the second point.
    if (text.empty() || text.find_first_not_of("+-0123456789.") != std::string::npos)
        return std::nullopt;
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    if (end != text.c_str() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

// Notices may come from any thread; they wait here for the next answer.
struct Console::Notices {
    std::mutex mutex;
    std::vector<std::string> lines;
};

Console::Console()
    : m_notices(std::make_shared<Notices>())
{
}

Console::Console(UiDriver driver)
    : m_driver(std::move(driver))
    , m_notices(std::make_shared<Notices>())
{
}

Console::~Console() { log::setNoticeListener(nullptr); }

void Console::listenForNotices()
{
    // The listener holds the shared notices and not the console, so a call from another thread
    // that overlaps the console's destruction still has a live list to write to.
    log::setNoticeListener([notices = m_notices](std::string_view line) {
        std::lock_guard lock(notices->mutex);
        notices->lines.emplace_back(line);
    });
}

void Console::printNotices(std::ostream& out)
{
    std::vector<std::string> lines;
    {
        std::lock_guard lock(m_notices->mutex);
        // Swapped out under the lock and printed after it, so threads that log do not wait for the
        // output.
        lines.swap(m_notices->lines);
    }
    for (const auto& line : lines)
        out << "notice: " << line << "\n";
}

void Console::addCommand(std::string name, std::string usage, Command command)
{
    // Exactly one of the two functions is filled in, and that tells the kinds apart: execute()
    // looks for a query, perform() for a command.
    m_added.push_back({ std::move(name), std::move(usage), std::move(command), {} });
}

void Console::addQuery(std::string name, std::string usage, Query query)
{
    m_added.push_back({ std::move(name), std::move(usage), {}, std::move(query) });
}

std::string Console::helpText() const
{
    std::string text = "commands:\n"
                       "  tree                  print the key window's tree\n"
                       "  tap <text|#tag>       tap what shows the text, or the view with the tag\n"
                       "  type <field> <text>   replace the text of the field named by its text, placeholder or #tag\n"
                       "  append <field> <text> type at the end of what the field holds\n"
                       "  return                press the return key\n"
                       "  back                  go back in the navigation shown (not while an alert or sheet is up)\n"
                       "  tab <n>               switch to tab n (from 0)\n"
                       "  alert <index|title>   press a button of the alert or sheet shown\n"
                       "  wait <seconds>        let time pass\n"
                       "  shot <file.png> [rec] [scale]\n"
                       "                        save a picture of the whole screen, alerts and sheets included,\n"
                       "                        and with a second file the screen record of the same moment;\n"
                       "                        at the scale given (a window's), else the screen's\n";
    for (const auto& added : m_added)
        text += "  " + added.usage + "\n";
    return text
        + "  help                  this list\n"
          "  quit                  leave\n";
}

void Console::run(std::istream& in, std::ostream& out)
{
    listenForNotices();
    std::string line;
    while (std::getline(in, line)) {
        if (!execute(line, out))
            return;
    }
}

// The reader thread is detached and uses the console and both streams by reference, so all three
// must outlive it.
void Console::runBesideMainLoop(std::istream& in, std::ostream& out)
{
    listenForNotices();
    execute("tree", out);
    out << m_prompt << std::flush;
    // The reader may still wait for input when the loop stops on a signal: it is left behind,
    // and ends with the process.
    std::thread([this, &in, &out] {
        std::string line;
        bool more = true;
        while (more && std::getline(in, line)) {
            // The reader waits while the main loop executes the line, so the two threads do not
            // use the line, the output or the flag at the same time. If the call returns false,
            // the reader leaves without asking the loop to stop.
            if (!RunLoop::main().invokeAndWait([&] { more = execute(line, out); }))
                return;
            if (more)
                out << m_prompt << std::flush;
        }
        // Reached on quit or at the end of the input; stopping the loop lets run() below return.
        RunLoop::main().post([] { RunLoop::main().stop(); });
    }).detach();
    RunLoop::main().run();
}

// Returns false only for quit and exit, which ends the reading. A blank line prints nothing, not
// even the tree.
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
    if (command == "shot") {
        auto written = shot(arguments);
        out << (written.isError() ? "error: " + written.error().message : written.value()) << "\n" << std::flush;
        return true;
    }
    // Queries come before perform(), so an added query takes precedence over a built-in command of
    // the same name, except quit, exit, help and shot. It prints its own text instead of the tree.
    for (const auto& added : m_added) {
        if (added.name == command && added.query) {
            auto answer = added.query(arguments, m_driver);
            printNotices(out);
            std::string text = answer.isError() ? "error: " + answer.error().message : answer.value();
            if (text.empty() || text.back() != '\n')
                text += '\n';
            out << text << std::flush;
            return true;
        }
    }
    auto result = perform(command, arguments, restAfter(line, 1));
    if (result.isError())
        out << "error: " << result.error().message << "\n";
    // Done after a failed command too, so the tree printed always shows the state the next command
    // will meet.
    m_driver.settle();
    printNotices(out);
    out << m_driver.printTree() << std::flush;
    return true;
}

// A last word that is a number is the scale to picture at, as a window shown smaller than the
// device's screen shows it.
Result<std::string> Console::shot(const std::vector<std::string>& arguments)
{
    auto files = arguments;
    // The scale is looked for only behind another word, so a lone "2" is taken as a file name and
    // refused for its ending. In shot a.png b.txt 0.5 the scale is taken off and two files remain.
    auto scale = files.size() > 1 ? decimal(files.back()) : std::nullopt;
    if (scale)
        files.pop_back();
    if (files.empty() || files.size() > 2 || std::filesystem::path(files[0]).extension() != ".png")
        return makeError("shot: name one file ending in .png, and at most one file for the screen record");
    if (scale && !(*scale > 0 && *scale <= kMaximumShotScale))
        return makeError("shot: a scale above 0 and at most " + std::to_string(int(kMaximumShotScale)));
    m_driver.settle();
    // Both in the same turn of the loop, so that the record describes the very picture.
    KIT_TRY(writeWhole(files[0],
        scale ? media::ImageEncoder::pngRepresentation(*ui::ViewPainter::ofScreen(*scale))
              : ui::ViewPainter::pngOfScreen()));
    // Uses the same scale as the picture, so the size in the answer is the size of what was
    // written.
    auto pixels = ui::ViewPainter::screenPixels(scale.value_or(ui::Screen::mainScreen().scale()));
    std::string answer = "wrote " + files[0] + " (" + std::to_string(pixels.width) + "x" + std::to_string(pixels.height)
        + " pixels)";
    if (files.size() == 2) {
        KIT_TRY(writeWhole(files[1], ScreenRecord::ofScreen()));
        answer += " and " + files[1];
    }
    return answer;
}

// Needs at least one argument, which perform() ensures by asking for two.
Status Console::typeInto(const std::vector<std::string>& arguments, const std::string& rest, bool replacing)
{
    auto field = findTarget(arguments[0]);
    if (!field)
        return makeError("type: no field \"" + arguments[0] + "\"");
    // The word in front only fills the first of the two places to skip, also for append: from name
    // hello world it makes type name hello world, and hello world is left.
    auto text = restAfter("type " + rest, 2);
    return replacing ? m_driver.replaceText(field, text) : m_driver.typeText(field, text);
}

std::shared_ptr<ui::View> Console::findTarget(const std::string& name) const
{
    UiDriver::Predicate named = [&name](const ui::View& view) {
        auto texts = UiDriver::textsOf(view);
        return std::find(texts.begin(), texts.end(), name) != texts.end();
    };
    // A name such as "#home", with no number after the sign, keeps the match by text.
    if (name.size() > 1 && name[0] == '#') {
        if (auto tag = number(name.substr(1)))
            named = [tag = *tag](const ui::View& view) { return view.tag() == tag; };
    }
    // Of several views that answer the name (the same button on each page of a pager), the one a
    // person can touch now.
    auto found = m_driver.findAll(named);
    for (const auto& view : found) {
        if (m_driver.isHittable(*view))
            return view;
    }
    // If none can be touched, the first match is still returned; null means that nothing matched.
    return found.empty() ? nullptr : found.front();
}

Status Console::perform(const std::string& command, const std::vector<std::string>& arguments, const std::string& rest)
{
    // Waits only after a success; an error is passed on at once.
    auto acted = [this](Status status) {
        if (!status.isError())
            m_driver.waitUntilSettled(settleSeconds, settleLimitSeconds);
        return status;
    };
    if (command == "tree")
        return ok();
    // Uses the rest of the line, not the separate words, so tap Sign in works without quotes.
    if (command == "tap" && !rest.empty()) {
        auto target = findTarget(rest);
        if (!target)
            return makeError("tap: nothing shows \"" + rest + "\"");
        return acted(m_driver.tap(target));
    }
    if ((command == "type" || command == "append") && arguments.size() >= 2)
        return acted(typeInto(arguments, rest, command == "type"));
    if (command == "return")
        return acted(m_driver.pressReturn());
    if (command == "back")
        return acted(m_driver.goBack());
    if (command == "tab" && arguments.size() == 1 && number(arguments[0]))
        return acted(m_driver.switchTab(*number(arguments[0])));
    if (command == "alert" && !rest.empty()) {
        // A number is taken as an index even if a button has that number as its title.
        if (auto index = number(rest))
            return acted(m_driver.pressAlertButton(*index));
        return acted(m_driver.pressAlertButton(rest));
    }
    if (command == "wait" && arguments.size() == 1) {
        auto seconds = decimal(arguments[0]);
        if (!seconds)
            return makeError("wait: \"" + arguments[0] + "\" is not a number of seconds");
        if (*seconds < 0)
            return makeError("wait: the time must not be negative");
        // Does not go through the settling wait, so only the time asked for is spent here.
        m_driver.wait(*seconds);
        return ok();
    }
    // Built-in names also get here when their arguments do not fit. A tab without a number, for
    // example, ends in the error below unless an added command has that name.
    for (const auto& added : m_added) {
        if (added.name == command && added.command)
            return acted(added.command(arguments, m_driver));
    }
    return makeError("unknown or incomplete command \"" + command + "\" (try help)");
}

} // namespace kit::testing
