/*
 * Checks that a keychain wrapper loads, saves, moves and deletes its item, comparing what the
 * wrapper reports with what the shared keychain holds. Values set on a wrapper are written
 * straight through, so a second wrapper or a direct lookup can see them. A platform reset opens
 * each test, which keeps items from one test out of the next.
 */
#include "Common/KeychainItemWrapper.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Keychain.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

using namespace zelmora;

TEST(KeychainItemWrapper, savedCredentialsRoundTripAndResetDeletesTheItem)
{
    kit::testing::PlatformReset platform;
    {
        // This wrapper ends with the block, so the values read below must come from the keychain
        // and not from its memory.
        KeychainItemWrapper wrapper("zelmora", std::nullopt);
        EXPECT_EQ(wrapper.objectForKey(kSecAttrAccount), "");
        EXPECT_EQ(wrapper.objectForKey(kSecAttrService), "zelmora");
        wrapper.setObject("member@example.com", kSecAttrAccount);
        wrapper.setObject("pa ss&word", kSecValueData);
    }
    KeychainItemWrapper again("zelmora", std::nullopt);
    EXPECT_EQ(again.objectForKey(kSecAttrAccount), "member@example.com");
    EXPECT_EQ(again.objectForKey(kSecValueData), "pa ss&word");
    auto items = kit::FileManager::readFile(kit::Keychain::itemsPath()).value();
    // The password must not appear as plain text in the keychain's file on disk.
    EXPECT_EQ(items.find("pa ss&word"), std::string::npos);

    again.setObject("other@example.com", kSecAttrAccount); // Another member: the item moves account.
    auto stored = kit::Keychain::shared().findByService("zelmora");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->account, "other@example.com");
    // Changing the account alone keeps the password already stored.
    EXPECT_EQ(stored->data, "pa ss&word");

    again.resetKeychainItem();
    EXPECT_FALSE(kit::Keychain::shared().findByService("zelmora").has_value());
    // The reset also empties the values held in memory, not just the stored item.
    EXPECT_EQ(again.objectForKey(kSecValueData), "");
    again.setObject("new", kSecValueData); // The next value adds a new item.
    EXPECT_EQ(kit::Keychain::shared().findByService("zelmora")->data, "new");
}

TEST(KeychainItemWrapper, aValueAlreadyHeldWritesNothing)
{
    kit::testing::PlatformReset platform;
    KeychainItemWrapper wrapper("zelmora", std::nullopt);
    wrapper.setObject("secret", kSecValueData);
    ASSERT_TRUE(kit::Keychain::shared().findByService("zelmora").has_value());

    // Take the item away behind the wrapper's back: only a real write could bring it back.
    ASSERT_FALSE(kit::Keychain::shared().remove("zelmora", "").isError());
    wrapper.setObject("secret", kSecValueData);
    EXPECT_FALSE(kit::Keychain::shared().findByService("zelmora").has_value());
    // A different value is written, and with the item gone that write has to add it afresh.
    wrapper.setObject("changed", kSecValueData);
    EXPECT_EQ(kit::Keychain::shared().findByService("zelmora")->data, "changed");
}

TEST(KeychainItemWrapper, olderLayoutFindsItemsByTheGenericAttribute)
{
    kit::testing::PlatformReset platform;
    // The identifier goes into the third field while the first, the service, stays empty. A lookup
    // by service therefore misses this item, as the last check shows.
    ASSERT_FALSE(kit::Keychain::shared().add({ "", "old@example.com", "zelmora", "", "", "old pass" }).isError());
    auto wrapper = KeychainItemWrapper::initWithIdentifier2("zelmora", std::string("group"));
    EXPECT_EQ(wrapper.objectForKey(kSecAttrAccount), "old@example.com");
    EXPECT_EQ(wrapper.objectForKey(kSecValueData), "old pass");
    EXPECT_EQ(wrapper.objectForKey(kSecAttrAccessGroup), "group");
    EXPECT_FALSE(KeychainItemWrapper("zelmora", std::nullopt).objectForKey(kSecAttrAccount).size());
}
