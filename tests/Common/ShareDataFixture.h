#pragma once

// A clean shared state for one test: a fresh storage root, keychain and user defaults, a manual
// clock, the process zone fixed to Asia/Shanghai and a new ShareData.

#include "Common/ShareData.h"
#include "kit/foundation/TimeZone.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora::testing {

class ShareDataFixture : public ::testing::Test {
protected:
    ShareDataFixture()
    {
        EXPECT_TRUE(kit::TimeZone::setProcessZone("Asia/Shanghai"));
        ShareData::resetSharedInstance();
    }

    ~ShareDataFixture() override
    {
        ShareData::resetSharedInstance();
        kit::TimeZone::resetProcessZone();
    }

    // Moves the clock to the given local wall time of the process zone.
    void setNow(int year, int month, int day, int hour = 12, int minute = 0)
    {
        kit::DateComponents when { year, month, day, hour, minute, 0 };
        platform.clock->setWall(kit::TimeZone::process().date(when)->timeIntervalSince1970());
    }

    static std::shared_ptr<UserInfo> signIn(uint32_t uid)
    {
        auto member = std::make_shared<UserInfo>();
        member->uid = uid;
        ShareData::sharedInstance().setCurUserInfo(member);
        return member;
    }

    static ShareData& shareData() { return ShareData::sharedInstance(); }

    kit::testing::PlatformReset platform;
};

} // namespace zelmora::testing
