#pragma once

// The relation lists as the running program opens them: a signed-in member (uid 4242, token "t1")
// on a scripted network, the lists registered as at start-up, the profile, chat and mail pages
// stood in by recording screens, and an application frame that records sign-in detours.

#include "Common/EmptyContentView.h"
#include "Common/ShareData.h"
#include "Handoff/AppDelegateServices.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/InterceptProducts.h"
#include "Modal/UserInfo.h"
#include "Relations/RelationScreens.h"
#include "tests/Parent/FakePurchaseEngine.h"
#include "tests/Parent/OverlayTestSupport.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlEscaping.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// A page a list opens: what it was asked for.
class OpenedScreen : public kit::ui::ViewController {
public:
    explicit OpenedScreen(ScreenRequest asked)
        : request(std::move(asked))
    {
    }
    ScreenRequest request;
};

class RelationScreensTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 4242;

    RelationScreensTest()
    {
        signInOverlayMember(me, kMe);
        auto& registry = ScreenRegistry::shared();
        registerRelationScreens(registry);
        for (const char* name : { "UserInfoViewController", "ChatViewController", "FocusMailReadController" }) {
            registry.registerScreen(name, [this](const ScreenRequest& request) {
                auto screen = std::make_shared<OpenedScreen>(request);
                opened.push_back(screen);
                return screen;
            });
        }
        kit::ui::Application::sharedApplication().setDelegate(frame);
        frame->m_window->makeKeyAndVisible();
    }
    ~RelationScreensTest() override
    {
        InterceptProducts::shared().setInterceptProDict({});
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
    }

    void show(std::shared_ptr<kit::ui::ViewController> root)
    {
        navigation = kit::ui::NavigationController::create(std::move(root));
        frame->m_window->setRootViewController(navigation);
        run();
    }

    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    static std::string text(const char* key) { return kit::localized(key); }

    // The query of the last request to `path`, decoded; "(none)" when nothing was sent there.
    std::string lastQuery(const char* path) const
    {
        auto sent = fake.requestsTo(path);
        if (sent.empty())
            return "(none)";
        return kit::url::unescape(sent.back().query.value_or("")).value_or("(undecodable)");
    }

    static std::string placeholderText(const EmptyContentView& placeholder)
    {
        return placeholder.isHidden() ? "(hidden)" : placeholder.text()->text();
    }

    static std::vector<uint32_t> uidsOf(const std::vector<std::shared_ptr<UserInfo>>& members)
    {
        std::vector<uint32_t> uids;
        for (const auto& member : members)
            uids.push_back(member->uid);
        return uids;
    }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::testing::UiDriver driver;
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
    std::shared_ptr<RecordingFrame> frame = std::make_shared<RecordingFrame>();
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::vector<std::shared_ptr<OpenedScreen>> opened;
};

} // namespace zelmora::testing
