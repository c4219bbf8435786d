#include "Modal/DeviceInfo.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace zelmora;

TEST(DeviceInfo, startsFromTheBundleAndTheUserDefaults)
{
    kit::testing::PlatformReset platform;
    auto& defaults = kit::UserDefaults::standard();
    defaults.setObject("AppleLanguages", kit::Value::array({ "zh-Hans", "en" }));
    defaults.setString("QQTokenKey", "key-1");
    defaults.setString("QQTokenSecret", "secret-1");

    DeviceInfo device;
    EXPECT_EQ(device.appVer, kit::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion").get<std::string>());
    EXPECT_EQ(device.appLang, "zh-Hans");
    EXPECT_EQ(device.channelID, 1u);
    EXPECT_EQ(device.clientID, 11u);
    EXPECT_EQ(device.QQTokenKey, "key-1");
    EXPECT_EQ(device.QQTokenSecret, "secret-1");
    EXPECT_EQ(device.account, "");
    EXPECT_FALSE(device.isOverEDGE);
    EXPECT_FALSE(device.hasNewVersion);
}

TEST(DeviceInfo, microblogTokensGoToTheUserDefaultsAndThePasswordNowhere)
{
    kit::testing::PlatformReset platform;
    DeviceInfo device;
    device.account = "member@example.com";
    device.password = "plain password";
    device.QQTokenKey = "key-2";
    device.QQTokenSecret = "secret-2";
    device.saveDefaultQQKey();

    DeviceInfo next;
    EXPECT_EQ(next.QQTokenKey, "key-2");
    EXPECT_EQ(next.QQTokenSecret, "secret-2");
    for (const auto& path : kit::FileManager::listRecursively(kit::Paths::root())) {
        if (!kit::FileManager::isDirectory(path)) {
            EXPECT_EQ(kit::FileManager::readFile(path).valueOr("").find("plain password"), std::string::npos) << path;
        }
    }
}
