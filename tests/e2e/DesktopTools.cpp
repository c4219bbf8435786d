/*
 * Acts on another program's window by running xdotool and xwd as child processes. Actions build an
 * argument list that ends in run(), which blocks until the tool is done and hands back its exit
 * status and output. The tools' standard error goes to tools.err in the folder, and problem()
 * reads it back from there.
 */
#include "tests/e2e/DesktopTools.h"

#include "kit/media/Image.h"
#include "tests/e2e/SpawnedProcess.h"
#include "tests/e2e/VirtualScreen.h"
#include "tests/e2e/XwdImage.h"

#include <cmath>
#include <fstream>
#include <sstream>
#include <thread>

namespace e2e {

namespace {

// Applied twice in run(), to reading the output and to the exit, so one tool may take up to about
// a minute.
constexpr std::chrono::seconds kToolTimeout(30);

// Rounds to the nearest whole pixel, halves away from zero: 10.5 becomes "11".
std::string pixel(double value)
{
    return std::to_string(std::lround(value));
}

} // namespace

DesktopTools::Run DesktopTools::run(std::vector<std::string> arguments)
{
    // The list must not be empty. A program that is not found gives status -1, which callers take
    // as a failure.
    auto program = programOnPath(arguments.front());
    if (program.empty())
        return { -1, {} };
    arguments.front() = program;
    SpawnedProcess tool(std::move(arguments), m_folder / "tools.err");
    tool.closeInput();
    // Drains the output before waiting for the exit: a child writing a large dump to a full pipe
    // would block and never exit.
    tool.readUntil([](const std::string&) { return false; }, kToolTimeout); // Until its output ends.
    Run done;
    done.status = tool.waitForExit(kToolTimeout);
    done.output = tool.output();
    return done;
}

bool DesktopTools::xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "xdotool");
    return run(std::move(arguments)).status == 0;
}

std::optional<std::string> DesktopTools::findWindow(const std::string& name, std::chrono::seconds timeout)
{
    auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        // The name is read as a regular expression, and the anchors make it cover the whole title.
        auto found = run({ "xdotool", "search", "--onlyvisible", "--name", "^" + name + "$" });
        // Keeps the first line: "11\n12\n" gives "11". Empty output gives an empty id, and the
        // search is tried again.
        auto id = found.output.substr(0, found.output.find('\n'));
        if (found.status == 0 && !id.empty())
            return id;
        std::this_thread::sleep_for(std::chrono::milliseconds(200)); // Waits for another program's window.
    }
    return std::nullopt;
}

bool DesktopTools::click(const std::string& window, kit::ui::Point point)
{
    return xdotool({ "mousemove", "--window", window, pixel(point.x), pixel(point.y), "click", "1" });
}

bool DesktopTools::drag(const std::string& window, const std::vector<kit::ui::Point>& path)
{
    return xdotool(dragSteps(window, path));
}

// Needs at least one point. A path of 11 points gives 7 + 10 * 7 + 4 = 81 words for a single
// xdotool call, with 10 * 0.02 + 0.3 = 0.5 seconds of sleep.
std::vector<std::string> DesktopTools::dragSteps(const std::string& window, const std::vector<kit::ui::Point>& path)
{
    std::vector<std::string> steps { "mousemove", "--window", window, pixel(path.front().x), pixel(path.front().y),
        "mousedown", "1" };
    for (size_t i = 1; i < path.size(); ++i) {
        for (const auto& word : { std::string("sleep"), std::string("0.02"), std::string("mousemove"),
                 std::string("--window"), window, pixel(path[i].x), pixel(path[i].y) })
            steps.push_back(word);
    }
    steps.insert(steps.end(), { "sleep", "0.3", "mouseup", "1" }); // Rests before it lifts: no flick.
    return steps;
}

// The window must have the keyboard for the press to come with Ctrl held.
bool DesktopTools::pinch(const std::string& window, const std::vector<kit::ui::Point>& path)
{
    std::vector<std::string> steps { "windowfocus", "--sync", window, "keydown", "ctrl" };
    for (auto& step : dragSteps(window, path))
        steps.push_back(std::move(step));
    // Ctrl goes up only after the button does, so the whole drag carries it.
    steps.insert(steps.end(), { "keyup", "ctrl" });
    return xdotool(std::move(steps));
}

bool DesktopTools::doubleClick(const std::string& window, kit::ui::Point point)
{
    return xdotool({ "mousemove", "--window", window, pixel(point.x), pixel(point.y), "click", "--repeat", "2",
        "--delay", "80", "1" });
}

bool DesktopTools::type(const std::string& window, const std::string& text)
{
    // The "--" ends the options, so text that starts with a dash is typed.
    return xdotool({ "windowfocus", "--sync", window, "type", "--delay", "20", "--", text });
}

bool DesktopTools::key(const std::string& window, const std::string& name)
{
    return xdotool({ "windowfocus", "--sync", window, "key", name });
}

std::shared_ptr<kit::ui::Image> DesktopTools::grab(const std::string& window)
{
    auto dump = run({ "xwd", "-silent", "-id", window });
    return dump.status == 0 ? XwdImage::read(dump.output) : nullptr;
}

std::string DesktopTools::problem() const
{
    // A missing or empty file gives an empty string.
    std::ifstream file(m_folder / "tools.err");
    std::stringstream errors;
    errors << file.rdbuf();
    return errors.str();
}

} // namespace e2e
