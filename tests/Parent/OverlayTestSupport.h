#pragma once

// What the tests of the screens that lie over the window share (the greeting sender, the purchase
// engine): the member they run for, and the tip such a screen shows.

#include "Common/ShareData.h"
#include "Common/WaitingAlertViewController.h"
#include "Connect/ServiceHosts.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"
#include "Parent/ATViewController.h"
#include "tests/Common/WaitingAlertTestSupport.h"

#include "kit/services/UsageStatistics.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Label.h"
#include "kit/ui/ViewController.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zelmora::testing {

// A fresh shared state and usage log on the default hosts, with `member` signed in as `uid` ("m")
// under login token "t1" and language "en".
inline void signInOverlayMember(const std::shared_ptr<UserInfo>& member, std::uint32_t uid)
{
    kit::services::UsageStatistics::reset();
    ShareData::resetSharedInstance();
    ServiceHosts::setShared(ServiceHosts());
    auto& share = ShareData::sharedInstance();
    share.deviceInfo()->token = "t1";
    share.deviceInfo()->appLang = "en";
    member->uid = uid;
    member->sex = "m";
    share.setCurUserInfo(member);
}

// The screen's tip while it is shown, else the empty text (also for no screen).
inline std::string shownTip(const ATViewController* screen)
{
    if (!screen || !screen->tipViewCtr() || screen->tipViewCtr()->view()->isHidden())
        return {};
    return tipText(*screen->tipViewCtr());
}

// The first view of type T the member sees on `screen`; null without a screen.
template<typename T>
std::shared_ptr<T> shownOn(const std::shared_ptr<kit::ui::ViewController>& screen)
{
    return screen ? kit::testing::UiDriver(screen->view()).findByType<T>() : nullptr;
}

} // namespace zelmora::testing
