#pragma once

// The member profile page and the trust page as a member list opens them: a signed-in member
// (uid 4242, "m", token "t1") on a scripted network, the profile screens registered as at
// start-up, an application frame that records the sign-in detours, jumps and compose requests, a
// greeting sender that records what it was asked to send, and a navigation on the window.

#include "Common/ShareData.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/FateSender.h"
#include "Handoff/MemberScreens.h"
#include "Handoff/PhotoViewer.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/PersonalSwitchController.h"
#include "Profile/AuthenticateView.h"
#include "Profile/PersonalViewController.h"
#include "Profile/ProfileScreens.h"
#include "Profile/SlidePhotoViewController.h"
#include "tests/Parent/OverlayTestSupport.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/services/UsageStatistics.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// Keeps the settings of every greeting started; the test reports back for it.
class RecordingSender : public FateSender {
public:
    explicit RecordingSender(Settings started)
        : settings(std::move(started))
    {
    }
    std::shared_ptr<kit::ui::View> senderView() override { return m_view; }
    Settings settings;

private:
    std::shared_ptr<kit::ui::View> m_view = kit::ui::View::create();
};

class ProfilePageTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 4242;
    static constexpr uint32_t kThem = 77;

    ProfilePageTest()
    {
        signInOverlayMember(me, kMe);
        registerProfileScreens(ScreenRegistry::shared());
        FateSender::setFactory([this](FateSender::Settings settings) {
            auto sender = std::make_shared<RecordingSender>(std::move(settings));
            senders.push_back(sender);
            return sender;
        });
        kit::ui::Application::sharedApplication().setDelegate(frame);
        frame->m_window->setRootViewController(navigation);
        frame->m_window->makeKeyAndVisible();
        run();
    }
    ~ProfilePageTest() override
    {
        FateSender::setFactory({});
        PhotoViewer::setFactory({});
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
        kit::services::UsageStatistics::reset();
    }

    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    static std::string text(const char* key) { return kit::localized(key); }
    static ShareData& share() { return ShareData::sharedInstance(); }

    static void signOut()
    {
        ShareData::resetSharedInstance();
        ShareData::sharedInstance().deviceInfo()->appLang = "en";
    }

    // The screen the registry builds for a member opened from a list, pushed as lists do, with the
    // network answering from `replies` (requests of earlier pages forgotten).
    std::shared_ptr<kit::ui::ViewController> open(std::shared_ptr<UserInfo> member, uint32_t comeFrom)
    {
        fake.clear();
        for (const auto& [path, reply] : replies)
            fake.respond("*", path, reply);
        auto screen = ScreenRegistry::shared().makeScreen(MemberScreens::profile(std::move(member), comeFrom));
        navigation->pushViewController(screen, false);
        run();
        return screen;
    }

    std::vector<std::string> queriesTo(const char* path) const
    {
        std::vector<std::string> queries;
        for (const auto& request : fake.requestsTo(path))
            queries.push_back(request.query.value_or(""));
        return queries;
    }

    // The photo viewer presented over the navigation.
    std::shared_ptr<SlidePhotoViewController> shownViewer() const
    {
        auto shown = std::dynamic_pointer_cast<kit::ui::NavigationController>(navigation->presentedViewController());
        return shown ? std::dynamic_pointer_cast<SlidePhotoViewController>(shown->topViewController()) : nullptr;
    }

    // The page on show, which feeds the me page's table.
    template<typename Page = PersonalSwitchController>
    static Page& shownPage(PersonalViewController& mePage)
    {
        return dynamic_cast<Page&>(*mePage.tableView()->dataSource());
    }

    // What an upload screen's explanation draws: title, subtitle, then one text per box.
    static std::vector<std::string> explanationIn(const kit::testing::UiDriver& where)
    {
        auto view = where.findByType<AuthenticateView>();
        return view ? kit::testing::UiDriver::textsOf(*view) : std::vector<std::string> { "no explanation" };
    }

    static std::vector<std::string> events()
    {
        std::vector<std::string> names;
        for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
            if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
                names.push_back(entry.name);
        }
        return names;
    }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::testing::UiDriver driver;
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
    std::shared_ptr<RecordingFrame> frame = std::make_shared<RecordingFrame>();
    std::shared_ptr<kit::ui::NavigationController> navigation
        = kit::ui::NavigationController::create(kit::ui::ViewController::create());
    std::vector<std::shared_ptr<RecordingSender>> senders;
    std::map<std::string, kit::testing::FakeReply> replies; // By path.
};

} // namespace zelmora::testing
