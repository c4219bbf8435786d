#pragma once

// A person's hands and eyes on the X server named by DISPLAY: real pointer and key events through
// xdotool (the XTEST extension, as a mouse and a keyboard give them), and the server's own pixels
// of a window through xwd.

#include "kit/graphics/Geometry.h"

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace e2e {

class DesktopTools {
public:
    explicit DesktopTools(std::filesystem::path folder)
        : m_folder(std::move(folder))
    {
    }

    // The first window whose name is `name`, once it shows, as xdotool names it.
    std::optional<std::string> findWindow(const std::string& name, std::chrono::seconds timeout);

    // Points are the window's pixels.
    bool click(const std::string& window, kit::ui::Point point);
    // Presses at the first point, moves through the others a frame apart, and releases.
    bool drag(const std::string& window, const std::vector<kit::ui::Point>& path);
    // The same drag with Ctrl held down: the window's pinch.
    bool pinch(const std::string& window, const std::vector<kit::ui::Point>& path);
    bool doubleClick(const std::string& window, kit::ui::Point point);
    bool type(const std::string& window, const std::string& text);
    bool key(const std::string& window, const std::string& name);
    std::shared_ptr<kit::ui::Image> grab(const std::string& window);

    // What the last tool said on its standard error.
    std::string problem() const;

private:
    struct Run {
        int status = -1;
        std::string output;
    };
    Run run(std::vector<std::string> arguments);
    static std::vector<std::string> dragSteps(const std::string& window, const std::vector<kit::ui::Point>& path);
    bool xdotool(std::vector<std::string> arguments);

    std::filesystem::path m_folder;
};

} // namespace e2e
