#pragma once

// The screens of a feature as the running program opens them: a signed-in member (uid 4242, "m",
// token "t1") on a scripted network, an application frame that records what the screens ask of
// it, its window key and visible, and a driver to act on it. Each feature's fixture registers its
// screens and stand-ins on top; the registry and the shared state are cleared after each test.

#include "Common/ShareData.h"
#include "Handoff/ScreenRegistry.h"
#include "Modal/InterceptProducts.h"
#include "Modal/UserInfo.h"
#include "tests/Parent/OverlayTestSupport.h"
#include "tests/Parent/RecordingFrame.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlEscaping.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

class SignedInScreensTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 4242;

    SignedInScreensTest()
    {
        signInOverlayMember(me, kMe);
        kit::ui::Application::sharedApplication().setDelegate(frame);
        frame->m_window->makeKeyAndVisible();
    }
    ~SignedInScreensTest() override
    {
        InterceptProducts::shared().setInterceptProDict({});
        ScreenRegistry::resetShared();
        ShareData::resetSharedInstance();
    }

    // `root` as the only screen of a navigation on the window.
    void show(std::shared_ptr<kit::ui::ViewController> root)
    {
        navigation = kit::ui::NavigationController::create(std::move(root));
        frame->m_window->setRootViewController(navigation);
        run();
    }

    // Screens of other features, registered under `names`: each one opened is made from its
    // request and kept in `opened`.
    template<typename Screen>
    void standIn(std::initializer_list<const char*> names, std::vector<std::shared_ptr<Screen>>& opened)
    {
        for (const char* name : names) {
            ScreenRegistry::shared().registerScreen(name, [&opened](const ScreenRequest& request) {
                auto screen = std::make_shared<Screen>(request);
                opened.push_back(screen);
                return screen;
            });
        }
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

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::testing::UiDriver driver;
    std::shared_ptr<UserInfo> me = std::make_shared<UserInfo>();
    std::shared_ptr<RecordingFrame> frame = std::make_shared<RecordingFrame>();
    std::shared_ptr<kit::ui::NavigationController> navigation;
};

} // namespace zelmora::testing
