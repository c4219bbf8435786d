#include "MoreTestSupport.h"

#include "Common/SignOnCredentials.h"
#include "Connect/ImageCache.h"
#include "Handoff/NamedEvents.h"
#include "More/MemberSignOut.h"

#include "kit/foundation/Digest.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/FakeTransport.h"

#include <vector>

namespace zelmora::testing {
namespace {

class MemberSignOutTest : public MoreTest {
protected:
    MemberSignOutTest()
    {
        SignOnCredentials::storeAccount("ann@example.com", "secret");
        SignOnCredentials::storeOpenIdentity(1, "9001", "d1");
        SignOnCredentials::storeOpenIdentity(2, "9002", "d2");
        member->hasAvatar = true;
        member->avatarURL = "http://img.example.com/avatar/4242_b.jpg?v=3";
        writeCache(avatarFile);
        writeCache(otherFile);
        signStates = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraSignState,
            [this](const kit::Notification& note) {
                EXPECT_EQ(note.object, nullptr);
                posted.push_back(note.userInfo);
            });
    }

    static void writeCache(const std::filesystem::path& file)
    {
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(file, "jpeg").isError());
    }

    const std::filesystem::path avatarFile = ImageCache::directory() / kit::digest::md5Hex("/avatar/4242_b.jpg");
    const std::filesystem::path otherFile = ImageCache::directory() / kit::digest::md5Hex("/avatar/7_b.jpg");
    kit::testing::FakeTransport fake;
    std::vector<kit::Value> posted;
    kit::ObserverToken signStates;
};

TEST_F(MemberSignOutTest, signingOutOnlyAnnouncesItAndKeepsWhatIsStored)
{
    MemberSignOut::signOut();
    EXPECT_EQ(posted, std::vector<kit::Value>({ kit::Value::parse(R"({"SignStatus":0})") }));
    run();
    EXPECT_EQ(fake.requestCount(), 0u);
    EXPECT_EQ(SignOnCredentials::savedAccount().account, "ann@example.com");
    EXPECT_TRUE(SignOnCredentials::openIdentity(2).isComplete());
    EXPECT_TRUE(kit::FileManager::fileExists(avatarFile));
}

TEST_F(MemberSignOutTest, forgettingAnAccountMemberDeletesTheSavedAccountAndTheCachedAvatar)
{
    MemberSignOut::clearUserInfo(*member, 0);
    const auto saved = SignOnCredentials::savedAccount();
    EXPECT_TRUE(saved.account.empty());
    EXPECT_TRUE(saved.password.empty());
    EXPECT_FALSE(kit::FileManager::fileExists(avatarFile));
    EXPECT_TRUE(kit::FileManager::fileExists(otherFile));
    EXPECT_TRUE(SignOnCredentials::openIdentity(1).isComplete());
    EXPECT_TRUE(SignOnCredentials::openIdentity(2).isComplete());
    EXPECT_TRUE(posted.empty());
}

TEST_F(MemberSignOutTest, forgettingAnOpenIdentityMemberDeletesOnlyThatIdentity)
{
    member->hasAvatar = false; // Without an avatar the cached file is not looked at.
    MemberSignOut::clearUserInfo(*member, 2);
    EXPECT_FALSE(SignOnCredentials::openIdentity(2).isComplete());
    EXPECT_TRUE(SignOnCredentials::openIdentity(2).uid.empty());
    EXPECT_TRUE(SignOnCredentials::openIdentity(1).isComplete());
    EXPECT_EQ(SignOnCredentials::savedAccount().account, "ann@example.com");
    EXPECT_TRUE(kit::FileManager::fileExists(avatarFile));
}

} // namespace
} // namespace zelmora::testing
