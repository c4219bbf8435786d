#pragma once

// Pictures of every registered screen, for people who review a change to how screens look: each
// screen that can be opened is shown as the console's `open` shows it (about the signed-in member,
// so member pages have content), left to settle, pictured whole into DIR/<screen>.png, and closed
// again; DIR/index.html then shows the pictures side by side with their names.

#include "kit/foundation/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace kit::testing {
class UiDriver;
}

namespace zelmora {

class ScreenGallery {
public:
    explicit ScreenGallery(std::filesystem::path directory) : m_directory(std::move(directory)) { }

    // Answers a line that says how many screens were pictured and where.
    kit::Result<std::string> take(kit::testing::UiDriver& driver);

private:
    struct Shot {
        std::string screen;
        std::string file; // Empty: the screen could not be opened here.
    };

    kit::Status takeOne(const std::string& screen, kit::testing::UiDriver& driver);
    static void closeWhatWasOpened(kit::testing::UiDriver& driver);
    kit::Status writeIndex() const;

    std::filesystem::path m_directory;
    std::vector<Shot> m_shots;
};

} // namespace zelmora
