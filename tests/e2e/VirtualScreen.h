#pragma once

// A real X server without a monitor (Xvfb) on a free display number, for tests of the window with
// real input. While it runs, DISPLAY names it for this process and the programs it starts.

#include "tests/e2e/SpawnedProcess.h"

#include <filesystem>
#include <memory>
#include <string>

namespace e2e {

class VirtualScreen {
public:
    VirtualScreen(const std::filesystem::path& folder, int width, int height);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    bool started() const { return !m_display.empty(); }
    // Why it did not start.
    std::string problem() const;

private:
    std::filesystem::path m_errors;
    std::unique_ptr<SpawnedProcess> m_server;
    std::string m_display;
    std::string m_previousDisplay;
    bool m_hadDisplay = false;
};

// The full path of a program on PATH; empty when there is none.
std::string programOnPath(const std::string& name);

} // namespace e2e
