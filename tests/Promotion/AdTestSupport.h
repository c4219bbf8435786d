#pragma once

// A signed-in member (uid 4242, login token "t1", version "4.2") on a scripted network and a manual
// clock, with the application delegate's jump handler recording the jumps asked for.

#include "tests/Purchase/PurchaseTestSupport.h"

#include "Promotion/ZMAdCell.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Application.h"
#include "kit/ui/ApplicationDelegate.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace zelmora::testing {

using Jump = std::pair<int, std::optional<std::string>>;

// The pages of an ad banner as the member swipes through them, left to right.
inline std::vector<std::shared_ptr<ZMAdCell>> adPages(const std::shared_ptr<kit::ui::View>& banner)
{
    auto pages = kit::testing::UiDriver(banner).findAllByType<ZMAdCell>();
    std::stable_sort(pages.begin(), pages.end(),
        [](const auto& a, const auto& b) { return a->frame().minX() < b->frame().minX(); });
    return pages;
}

// The application's window and its delegate's record of the jumps asked for.
using JumpRecorder = RecordingFrame;

class AdTest : public ::testing::Test {
protected:
    static constexpr uint32_t kMe = 4242;

    AdTest()
    {
        signInOverlayMember(std::make_shared<UserInfo>(), kMe);
        ShareData::sharedInstance().deviceInfo()->appVer = "4.2";
        kit::ui::Application::sharedApplication().setDelegate(appDelegate);
        appDelegate->m_window->makeKeyAndVisible();
        kit::DispatchQueue::setInlineMode(true);
    }
    ~AdTest() override
    {
        kit::DispatchQueue::setInlineMode(false);
        ShareData::resetSharedInstance();
    }

    static void run() { kit::RunLoop::main().runUntilIdle(); }
    static void advance(double seconds) { kit::RunLoop::main().advance(seconds); }
    static std::string pngBytes()
    {
        kit::ui::Image image(2, 2, 1);
        for (size_t i = 3; i < image.rgba().size(); i += 4)
            image.rgba()[i] = 255;
        return kit::media::ImageEncoder::pngRepresentation(image);
    }
    static void signOut() { ShareData::sharedInstance().setCurUserInfo(std::make_shared<UserInfo>()); }

    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    kit::testing::UiDriver driver;
    std::shared_ptr<JumpRecorder> appDelegate = std::make_shared<JumpRecorder>();
};

} // namespace zelmora::testing
