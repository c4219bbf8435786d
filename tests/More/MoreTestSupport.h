#pragma once

// A clean platform with a signed-in member (uid 4242, login token "t1") and helpers to read and
// write that member's settings archive.

#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/ServiceHosts.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
        ShareData::sharedInstance().setCurUserInfo(member);
    }
    ~MoreTest() override { ShareData::resetSharedInstance(); }

    static DeviceInfo& device() { return *ShareData::sharedInstance().deviceInfo(); }
    static void run() { kit::RunLoop::main().runUntilIdle(); }

    static kit::Value storedConfig()
    {
        return kit::Archive::read(ZelmoraLocalData::userConfigArchivePath()).value_or(kit::Value());
    }
    static void storeConfig(const char* json)
    {
        ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::userConfigArchivePath(), kit::Value::parse(json)).isError());
    }

    kit::testing::UiPlatformReset platform;
    std::shared_ptr<UserInfo> member;
};

} // namespace zelmora::testing
