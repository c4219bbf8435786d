/*
 * Gives the account tests a delegate that owns both the request queue and the exchange under test,
 * with fixtures that rebuild the shared state around each test. Replies reach SignOnHost, which
 * offers them to the exchange and notes the ones it declines; the exchange's own requests to its
 * host go into the same list, so a test compares one ordered transcript. SignOnTest collects the
 * posted sign states, and AccountScreenTest puts a window and a navigation on top of it. Tests
 * script replies in the fake transport, act, and then call run() before checking.
 */
#pragma once

// A clean platform, a scripted network and shared state for the signing screens and the sign-on
// exchange, and a host screen stand-in that writes what the exchange asks of it as lines.

#include "Account/SignOnExchange.h"
#include "Common/ShareData.h"
#include "Connect/HttpAsyncActionQueue.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncActionDelegate.h"
#include "Handoff/NamedEvents.h"

#include "ScreenChecks.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/Object.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

class SignOnHost final : public kit::Object, public THttpAsyncActionDelegate, public SignOnExchangeHost {
public:
    // Hosts need a shared owner, because signOnRequestDelegate() hands out a weak pointer to this
    // object.
    static std::shared_ptr<SignOnHost> create(SignOnScreen screen) { return std::make_shared<SignOnHost>(screen); }
    explicit SignOnHost(SignOnScreen screen) : exchange(screen, *this) { }

    void tHttpAsyncActionSucess(uint32_t catalog, const kit::Value& value) override
    {
        // False means that the exchange did not take the reply. A declined reply with catalog 7 is
        // kept as "other reply 7", so it shows up in the transcript comparison.
        if (!exchange.tHttpAsyncActionSucess(catalog, value))
            lines.push_back("other reply " + std::to_string(catalog));
    }
    void tHttpAsyncActionFailed(uint32_t catalog, const std::string& err) override
    {
        if (!exchange.tHttpAsyncActionFailed(catalog, err))
            lines.push_back("other failure " + std::to_string(catalog));
    }

    HttpAsyncActionQueue& signOnActionQueue() override { return queue; }
    std::weak_ptr<THttpAsyncActionDelegate> signOnRequestDelegate() override { return weakSelf<SignOnHost>(); }
    void signOnShowWaiting(const std::string& text) override { lines.push_back("waiting " + text); }
    void signOnCloseWaiting() override { lines.push_back("close"); }
    void signOnShowFailure(const std::string& text) override { lines.push_back("failed " + text); }
    void signOnStopWaitingProcess() override { lines.push_back("stop"); }
    void signOnTrackEvent(const std::string& eventId, const std::string& label) override
    {
        lines.push_back("event " + eventId + " " + label);
    }
    void signOnWillAnnounce() override { lines.push_back("announce"); }

    // Member order matters: queue exists before exchange is built and outlives it, while lines is
    // built last, so the exchange's constructor must not report anything to the host.
    HttpAsyncActionQueue queue;
    SignOnExchange exchange;
    std::vector<std::string> lines;
};

class SignOnTest : public ::testing::Test {
protected:
    // The members are built before this body runs, so the platform is already reset when the
    // shared data is replaced and the observer is added to the default center.
    SignOnTest()
    {
        ShareData::resetSharedInstance();
        ServiceHosts::setShared(ServiceHosts());
        auto& share = ShareData::sharedInstance();
        share.setDeviceID("DEV-1");
        auto& device = *share.deviceInfo();
        device.appVer = "4.2";
        device.appLang = "zh-Hans";
        device.channelID = 7;
        device.clientID = 12; // The sign-on sends 11 whatever this says.
        signStates = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
            [this](const kit::Notification& note) { posted.push_back(note.userInfo); });
    }
    ~SignOnTest() override { ShareData::resetSharedInstance(); }

    static DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }
    static std::string api(const char* path) { return ServiceHosts::shared().apiHost + path; }
    void run() { kit::RunLoop::main().runUntilIdle(); }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::vector<kit::Value> posted;
    // Declared after posted, so it is destroyed while the vector that its callback fills still
    // exists.
    kit::ObserverToken signStates;
};

// Screens pushed onto a navigation controller in a key window, over a plain root screen (where
// the sign-in screen would be).
class AccountScreenTest : public SignOnTest {
protected:
    AccountScreenTest()
    {
        window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
        navigation = kit::ui::NavigationController::create(root);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        run();
    }

    template<typename Screen>
    std::shared_ptr<Screen> push(std::shared_ptr<Screen> screen)
    {
        navigation->pushViewController(screen, false);
        // Runs the loop so that the screen's appearance work is done before the caller looks at
        // it.
        run();
        return screen;
    }

    std::shared_ptr<kit::ui::ViewController> root = kit::ui::ViewController::create();
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<kit::ui::Window> window;
};

} // namespace zelmora::testing
