#pragma once

// The daily fate search's screens in a navigation as the square opens them: a root screen, the
// find-fate entry at index 1, then the search and the page it pushes. Replies carry one fate member,
// Mia (uid 77), and the clock's zone is UTC.

#include "tests/Fate/FateTestSupport.h"

#include "Fate/HurtView.h"
#include "Handoff/AppDelegateServices.h"
#include "tests/Common/EmptyContentTestSupport.h"

#include "kit/foundation/TimeZone.h"
#include "kit/ui/NavigationController.h"

namespace zelmora::testing {

// The window's delegate, recording the discard requests handed to the assistant.
class DiscardRecorder final : public WindowDelegate, public AppDelegateServices {
public:
    void setNavigationBarStyle(int) override { }
    void gotoView(int, const std::optional<std::string>&) override { }
    void switchToLoginView(unsigned) override { }
    void openWriteMailViewToUser(std::shared_ptr<UserInfo>, int, unsigned) override { }
    void discardFindFate(const std::string& query) override { discards.push_back(query); }

    std::vector<std::string> discards;
};

class FindFateTest : public FateTest {
protected:
    static constexpr const char* kAppPath = "/app.php";
    static constexpr uint32_t kMia = 77;
    static constexpr int64_t kOneFivePm = 1767272700; // 2026-01-01 13:05 UTC.

    FindFateTest()
    {
        EXPECT_TRUE(kit::TimeZone::setProcessZone("UTC"));
        appDelegate = recorder;
        kit::ui::Application::sharedApplication().setDelegate(recorder);
        recorder->m_window->makeKeyAndVisible();
        ScreenRegistry::shared().registerScreen("UserInfoViewController", [this](const ScreenRequest& request) {
            profiles.push_back(request);
            return kit::ui::ViewController::create();
        });
        entry = kit::ui::ViewController::create();
        navigation = kit::ui::NavigationController::create(kit::ui::ViewController::create());
        recorder->m_window->setRootViewController(navigation);
        navigation->pushViewController(entry, false);
        run();
    }
    ~FindFateTest() override { kit::TimeZone::resetProcessZone(); }

    static kit::Value mia()
    {
        return { { "2", "f" }, { "3", "Mia" }, { "5", "0412" }, { "6", 27 }, { "100", "11" }, { "101", "1105" },
            { "104", "40" }, { "105", "1" }, { "112", 165 }, { "114", "30" }, { "206", 1 }, { "221", "" } };
    }
    static kit::Value found(std::optional<std::string> datasrc = "search")
    {
        kit::Value reply = { { "retcode", 1 }, { "uid", kMia }, { "pal_time", kOneFivePm }, { "person_info", mia() } };
        if (datasrc)
            reply["datasrc"] = *datasrc;
        return reply;
    }
    static kit::testing::FakeReply after(double seconds, const kit::Value& body)
    {
        auto reply = kit::testing::FakeReply::json(body.dump());
        reply.delay = seconds;
        return reply;
    }
    void push(const std::shared_ptr<kit::ui::ViewController>& pushed)
    {
        navigation->pushViewController(pushed, false);
        run();
    }
    std::shared_ptr<kit::ui::ViewController> top() const { return navigation->topViewController(); }

    // Whether the notice of an empty or failed list shows, saying `shown`.
    bool noticeSays(const std::string& shown) const { return placeholderText(*top()) == shown; }
    // Whether the broken-heart card shows, saying `shown`.
    bool hurtSays(const std::string& shown) const
    {
        auto hurt = driver.findByType<HurtView>();
        return hurt && kit::testing::UiDriver(hurt).findByText(shown);
    }

    std::shared_ptr<DiscardRecorder> recorder = std::make_shared<DiscardRecorder>();
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<kit::ui::ViewController> entry;
    std::vector<ScreenRequest> profiles;
};

} // namespace zelmora::testing
