/*
 * Two gtest fixtures build on each other: one fills the process-wide shared data with a signed-in
 * member, the other puts a screen in a window on a fake network and acts on it. A test scripts the
 * replies first, then shows a screen, taps and drains the main run loop before it reads requests,
 * notices or stored settings. The shared data is reset before and after each test, so one test's
 * member and device values do not reach the next.
 */
#pragma once

// A clean platform with a signed-in member (uid 4242, login token "t1") and helpers to read and
// write that member's settings archive.

#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/ServiceHosts.h"
#include "Parent/ATViewController.h"
#include "tests/Parent/OverlayTestSupport.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/ButtonPopupView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TableView.h"
#include "kit/ui/View.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

class MoreTest : public ::testing::Test {
protected:
    MoreTest()
    {
        ShareData::resetSharedInstance();
        ServiceHosts::setShared(ServiceHosts());
        auto& device = *ShareData::sharedInstance().deviceInfo();
        device.token = "t1";
        member = std::make_shared<UserInfo>();
        member->uid = 4242;
        member->sex = "f";
        // The fixture keeps the same pointer, so a test can change the member after this call and
        // read back what a screen wrote to it.
        ShareData::sharedInstance().setCurUserInfo(member);
    }
    ~MoreTest() override { ShareData::resetSharedInstance(); }

    static DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }
    static void run() { kit::RunLoop::main().runUntilIdle(); }

    static kit::Value storedConfig()
    {
        // When the read gives no value a default Value is returned, and a test can compare with
        // that to see that nothing was stored.
        return kit::Archive::read(ZelmoraLocalData::userConfigArchivePath()).value_or(kit::Value());
    }
    static void storeConfig(const char* json)
    {
        // ASSERT_FALSE returns from this helper only: a failed write marks the test as failed but
        // does not end it.
        ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::userConfigArchivePath(), kit::Value::parse(json)).isError());
    }

    // Constructed before the constructor's body runs, so it is in place before the shared data is
    // filled, and destroyed after the destructor has reset that data.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<UserInfo> member;
};

// A screen shown as the root of a navigation controller in a key window, on a scripted network.
class MoreScreenTest : public MoreTest {
protected:
    template<typename Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen)
    {
        navigation = kit::ui::NavigationController::create(screen);
        window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        // The loop runs here, so replies for requests made while the screen loads must be scripted
        // before show() is called.
        settle();
        return screen;
    }

    // Runs what is due and lets animations and transitions end.
    static void settle()
    {
        run();
        kit::RunLoop::main().advance(0.5);
    }

    // The tip box's text while it is shown, else the empty text.
    static std::string notice(const ATViewController& screen) { return shownTip(&screen); }

    static std::shared_ptr<kit::ui::ButtonPopupView> shownPopup()
    {
        // Null both when no alert is up and when the top view is of another type.
        return std::dynamic_pointer_cast<kit::ui::ButtonPopupView>(kit::ui::AlertPresenter::shared().topView());
    }

    static std::vector<std::string> buttonTitles(const kit::ui::ButtonPopupView& popup)
    {
        std::vector<std::string> titles;
        for (int index = 0; index < popup.numberOfButtons(); ++index)
            titles.push_back(popup.buttonTitleAtIndex(index));
        return titles;
    }

    // The screen's table, as shown.
    static std::shared_ptr<kit::ui::TableView> tableOf(kit::ui::ViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).findByType<kit::ui::TableView>();
    }

    static void tapRow(kit::ui::TableView& table, int section, int row)
    {
        table.userSelectRowAtIndexPath({ section, row });
        settle();
    }

    std::shared_ptr<kit::ui::ViewController> topScreen() const { return navigation->topViewController(); }

    static std::string text(const char* key) { return kit::localized(key); }

    kit::testing::FakeTransport fake;
    std::shared_ptr<kit::ui::NavigationController> navigation;
    std::shared_ptr<kit::ui::Window> window;
};

} // namespace zelmora::testing
