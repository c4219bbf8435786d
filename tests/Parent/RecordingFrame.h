/*
 * Stands in for the application delegate and its services at once, so a screen that looks up
 * either finds the same object. Each request appends its arguments to a list of its own or raises
 * a counter, and nothing is opened, switched or dismissed in answer. Order is kept within one list
 * but not between two lists. The records last as long as the frame, so a fresh frame starts with
 * none.
 */
#pragma once

// The application frame as the screens under test reach it: a window the size of the main screen,
// and a record of everything the screens asked of the frame. A test reads the records it cares
// about and ignores the rest.

#include "Handoff/AppDelegateServices.h"
#include "Modal/UserInfo.h"

#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelmora::testing {

// Holds the uid instead of the user object, so a test can compare a whole request with == against
// plain numbers.
struct ComposeRequest {
    uint32_t uid = 0;
    int stampInfo = 0;
    unsigned srcFrom = 0;
    bool operator==(const ComposeRequest&) const = default;
};

class RecordingFrame : public kit::ui::ApplicationDelegate, public AppDelegateServices {
public:
    std::shared_ptr<kit::ui::Window> window() const override { return m_window; }
    void setNavigationBarStyle(int style) override { barStyles.push_back(style); }
    void gotoView(int code, const std::optional<std::string>& additionInfo) override
    {
        // An absent addition stays nullopt and so can be told apart from an empty text.
        jumps.emplace_back(code, additionInfo);
    }
    void switchToLoginView(unsigned index) override { logins.push_back(index); }
    void openWriteMailViewToUser(std::shared_ptr<UserInfo> user, int stampInfo, unsigned srcFrom) override
    {
        // A null user is noted as uid 0, so a request without a recipient still leaves an entry.
        composes.push_back({ user ? user->uid : 0, stampInfo, srcFrom });
    }
    void gotoWelcomeCenter() override { ++welcomes; }
    void dismissAddtionNav(bool animated) override { dismissals.push_back(animated); }
    void startLocationManager() override { ++locationStarts; }
    void didClickAd(const std::string& adId, int position) override { adClicks.emplace_back(adId, position); }
    void meetUserProcess(std::string query, uint32_t tag) override { meetAnswers.emplace_back(std::move(query), tag); }

    std::vector<int> jumpCodes() const
    {
        // Drops the additions and keeps the order of the jumps, repeats included.
        std::vector<int> codes;
        for (const auto& jump : jumps)
            codes.push_back(jump.first);
        return codes;
    }

    // Sized once, when the frame is built; a test that wants another screen size must configure it
    // before that.
    std::shared_ptr<kit::ui::Window> m_window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
    std::vector<int> barStyles;
    std::vector<std::pair<int, std::optional<std::string>>> jumps;
    std::vector<unsigned> logins;
    std::vector<ComposeRequest> composes;
    int welcomes = 0;
    std::vector<bool> dismissals;
    int locationStarts = 0;
    std::vector<std::pair<std::string, int>> adClicks;
    std::vector<std::pair<std::string, uint32_t>> meetAnswers;
};

} // namespace zelmora::testing
