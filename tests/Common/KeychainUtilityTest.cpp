/*
 * Walks one user name through storing, refusing, updating and deleting a password under two
 * services. The steps build on each other, so their order matters: each reads the state the
 * earlier ones left. A missing password reads as empty text, not as an error.
 */
#include "Common/KeychainUtility.h"

#include "kit/foundation/Keychain.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(KeychainUtility, keepsOnePasswordPerUserNameAndService)
{
    kit::testing::PlatformReset platform;
    using Existing = KeychainUtility::Existing;
    EXPECT_EQ(KeychainUtility::getPasswordForUsername("username_1", "openId"), "");
    ASSERT_FALSE(KeychainUtility::storeUsername("username_1", "42", "openId", Existing::Keep).isError());
    // The same user name under a second service is the control: the update and the deletion below
    // must leave it alone.
    ASSERT_FALSE(KeychainUtility::storeUsername("username_1", "other service", "elsewhere", Existing::Keep).isError());

    // With Keep, an existing entry is an error and the old password "42" survives; only Update
    // replaces it.
    auto kept = KeychainUtility::storeUsername("username_1", "43", "openId", Existing::Keep);
    ASSERT_TRUE(kept.isError());
    EXPECT_EQ(kept.error().code, kit::Keychain::DuplicateItem);
    EXPECT_EQ(KeychainUtility::getPasswordForUsername("username_1", "openId"), "42");

    ASSERT_FALSE(KeychainUtility::storeUsername("username_1", "44", "openId", Existing::Update).isError());
    EXPECT_EQ(KeychainUtility::getPasswordForUsername("username_1", "openId"), "44");
    EXPECT_EQ(KeychainUtility::getPasswordForUsername("username_1", "elsewhere"), "other service");

    EXPECT_FALSE(KeychainUtility::deleteItemForUsername("username_1", "openId").isError());
    EXPECT_FALSE(KeychainUtility::deleteItemForUsername("username_1", "openId").isError()); // Already gone.
    EXPECT_EQ(KeychainUtility::getPasswordForUsername("username_1", "openId"), "");
    EXPECT_EQ(KeychainUtility::getPasswordForUsername("username_1", "elsewhere"), "other service");
}

} // namespace
} // namespace zelmora
