/*
 * Checks where the device record takes its starting values and where its microblog tokens are
 * kept. Each test writes state, then builds another DeviceInfo to stand for the next start of the
 * app, so what it sees has to come from storage and not from the first object. The platform reset
 * has to come first, because defaults and stored tokens outlive a single DeviceInfo.
 */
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
    // The first entry of the language list is the one that becomes appLang.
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
    // Moved once into the keychain: gone from the defaults, still there for the next start.
    EXPECT_FALSE(defaults.stringForKey("QQTokenKey"));
    EXPECT_FALSE(defaults.stringForKey("QQTokenSecret"));
    // The defaults no longer hold the tokens, so this second object can only get them from the
    // place they were moved to.
    DeviceInfo next;
    EXPECT_EQ(next.QQTokenKey, "key-1");
    EXPECT_EQ(next.QQTokenSecret, "secret-1");
}

TEST(DeviceInfo, microblogTokensGoSealedToTheKeychainAndThePasswordNowhere)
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
    // Walks the whole platform root, so a leak into any file there is caught, whichever class
    // wrote it. Directories have no text to read and are skipped.
    for (const auto& path : kit::FileManager::listRecursively(kit::Paths::root())) {
        if (!kit::FileManager::isDirectory(path)) {
            auto text = kit::FileManager::readFile(path).valueOr("");
            EXPECT_EQ(text.find("plain password"), std::string::npos) << path;
            EXPECT_EQ(text.find("secret-2"), std::string::npos) << path;
        }
    }

    next.QQTokenKey.clear(); // A voided token, as after a refused post.
    next.QQTokenSecret.clear();
    // Saving empty tokens has to replace the stored pair; if empty values were skipped, the next
    // start would bring back "key-2" and "secret-2".
    next.saveDefaultQQKey();
    EXPECT_EQ(DeviceInfo().QQTokenKey, "");
    EXPECT_EQ(DeviceInfo().QQTokenSecret, "");
}
