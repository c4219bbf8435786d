/*
 * Starts an Xvfb server through SpawnedProcess, learns its display number from its output and
 * points DISPLAY at it until the object is destroyed. m_display is set only after all of that has
 * worked, so started() rests on it, and an early return from the constructor leaves the
 * environment untouched.
 */
#include "tests/e2e/VirtualScreen.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace e2e {

namespace {

// An upper limit only: the wait ends as soon as the server's line arrives.
constexpr std::chrono::seconds kStartTimeout(20);

} // namespace

std::string programOnPath(const std::string& name)
{
    // Without PATH two usual folders are searched. Empty entries are skipped, and the first
    // executable match wins.
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "/usr/bin:/bin");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        auto candidate = std::filesystem::path(folder) / name;
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate.string();
    }
    return {};
}

VirtualScreen::VirtualScreen(const std::filesystem::path& folder, int width, int height)
    : m_errors(folder / "xvfb.err")
{
    auto server = programOnPath("Xvfb");
    if (server.empty())
        return;
    std::filesystem::create_directories(folder);
    // -displayfd: the server picks a free display and writes its number on our pipe once it listens.
    m_server = std::make_unique<SpawnedProcess>(std::vector<std::string> { server, "-displayfd", "1", "-screen", "0",
                                                    std::to_string(width) + "x" + std::to_string(height) + "x24",
                                                    "-nolisten", "tcp", "-noreset" },
        m_errors);
    if (!m_server->started() || !m_server->readUntilContains("\n", kStartTimeout))
        return;
    auto number = m_server->takeOutput();
    // Output of "99" and a line break becomes "99", and DISPLAY then reads ":99". Anything but
    // digits counts as a failed start.
    number = number.substr(0, number.find('\n'));
    if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos)
        return;
    // The flag keeps an unset DISPLAY apart from one set to an empty string, so that the
    // destructor can restore either.
    if (const char* display = std::getenv("DISPLAY")) {
        m_hadDisplay = true;
        m_previousDisplay = display;
    }
    m_display = ":" + number;
    setenv("DISPLAY", m_display.c_str(), 1);
}

VirtualScreen::~VirtualScreen()
{
    // DISPLAY is put back only if the constructor changed it, but a server that was launched and
    // gave no number still has to be ended below.
    if (started()) {
        if (m_hadDisplay)
            setenv("DISPLAY", m_previousDisplay.c_str(), 1);
        else
            unsetenv("DISPLAY");
    }
    if (m_server)
        m_server->terminate(std::chrono::seconds(5));
}

std::string VirtualScreen::problem() const
{
    if (!m_server)
        return "Xvfb is not installed (scripts/install-deps.sh installs xvfb)";
    // SpawnedProcess appends to this file, so messages from an earlier server in the same folder
    // show up too.
    std::ifstream file(m_errors);
    std::stringstream errors;
    errors << file.rdbuf();
    return "Xvfb did not start: " + errors.str();
}

} // namespace e2e
