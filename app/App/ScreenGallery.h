#pragma once

// Pictures of every registered screen, for people who review a change to how screens look: each
// screen that can be opened is shown as the console's `open` shows it from the messages tab (about
// the member given, or the signed-in member, so member pages have content), left to settle,
// pictured whole into DIR/<screen>.png (with what it shows, for checks that read it, in
// DIR/<screen>.record), and closed again; DIR/index.html then shows the pictures
// side by side with their names. A screen a member meets only with something in hand (a mail of a
// list, a member to write to) is reached the member's way instead. A part of the gallery (every
// n-th screen) can be taken on its own, so that several programs share the work.

#include "kit/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit::testing {
class UiDriver;
}

namespace zelmora {

class ScreenGallery {
public:
    // Part `index` (from 1) of `count`: the screens at positions index-1, index-1+count, ... of the list.
    struct Part {
        size_t index = 1;
        size_t count = 1;
    };

    explicit ScreenGallery(std::filesystem::path directory) : m_directory(std::move(directory)) { }
    ScreenGallery(std::filesystem::path directory, Part part)
        : m_directory(std::move(directory))
        , m_part(part)
    {
    }

    // "2/4" names part 2 of 4; none for anything else.
    static std::optional<Part> parsePart(std::string_view text);

    // The member whose pages are pictured, instead of the signed-in member.
    void setMember(uint32_t member) { m_member = member; }

    // Answers a line that says how many screens were pictured and where.
    kit::Result<std::string> take(kit::testing::UiDriver& driver);

    // Closes what opening a screen left open (alerts, pushed and presented screens), so that the next
    // screen starts from the window's first screen.
    static void closeWhatWasOpened(kit::testing::UiDriver& driver);

private:
    struct Shot {
        std::string screen;
        std::string file; // Empty: the screen could not be opened here.
    };

    kit::Status takeOne(const std::string& screen, kit::testing::UiDriver& driver);
    // Goes the member's way to `screen` when it has one; answers whether the screen came up.
    bool arriveAt(const std::string& screen, uint32_t member, kit::testing::UiDriver& driver);
    // The tab a member opens the screen from, so that its back button names the screen before it.
    static int hostTab(const std::string& screen);
    static void hostUnderAShownBar(kit::testing::UiDriver& driver, int tab);
    // A tab's first screen is pictured where it lives: at the root of its tab.
    static bool showTabRoot(const std::string& screen, kit::testing::UiDriver& driver);
    static void waitForContent(kit::testing::UiDriver& driver);
    kit::Status writeIndex() const;

    std::filesystem::path m_directory;
    Part m_part;
    std::optional<uint32_t> m_member;
    std::vector<Shot> m_shots;
};

} // namespace zelmora
