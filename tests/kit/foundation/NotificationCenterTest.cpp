/*
 * Checks how the shared notification center delivers posts: in registration order, filtered by
 * name and optionally by sender. Observers are held either by a token, which unregisters when
 * destroyed, or by an owner pointer passed to removeObserver. Handlers append to calls, so one
 * comparison shows both who was told and in what order.
 */
#include "kit/foundation/NotificationCenter.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

using kit::NotificationCenter;

namespace {

struct Sender : kit::Object { };

struct NotificationCenterTest : ::testing::Test {
    kit::testing::PlatformReset platform;
    NotificationCenter& center = NotificationCenter::defaultCenter();
    std::vector<std::string> calls;
};

} // namespace

TEST_F(NotificationCenterTest, deliversInRegistrationOrderWithUserInfoAndSenderFilter)
{
    auto sender = std::make_shared<Sender>();
    auto other = std::make_shared<Sender>();
    // The tokens are kept in variables because a dropped one would end its registration before the
    // posts.
    auto a = center.addObserver("ZelmoraSignState", [&](const kit::Notification& n) {
        calls.push_back("a" + std::to_string(n.userInfo["SignStatus"].get<int>()));
    });
    auto b = center.addObserver("ZelmoraSignState", [&](const kit::Notification&) { calls.push_back("b"); }, sender.get());
    auto c = center.addObserver("other", [&](const kit::Notification&) { calls.push_back("c"); });

    // b is bound to sender and ignores this post, so only a1 is added; the next one reaches a and
    // then b.
    center.post("ZelmoraSignState", other, { { "SignStatus", 1 } });
    center.post("ZelmoraSignState", sender, { { "SignStatus", 0 } });
    EXPECT_EQ(calls, (std::vector<std::string> { "a1", "a0", "b" }));
}

TEST_F(NotificationCenterTest, observersMayRemoveThemselvesAndOthersDuringDelivery)
{
    // Declared ahead of the handlers, which capture them by reference.
    kit::ObserverToken first, second, third;
    first = center.addObserver("e", [&](const kit::Notification&) {
        calls.push_back("first");
        // The handler removes itself while running and then still uses its captures, so delivery
        // must keep it alive until it returns. Removing third here also cancels its turn in the
        // current post.
        first.reset();
        third.reset();
    });
    second = center.addObserver("e", [&](const kit::Notification&) { calls.push_back("second"); });
    third = center.addObserver("e", [&](const kit::Notification&) { calls.push_back("third"); });

    center.post("e");
    center.post("e");
    EXPECT_EQ(calls, (std::vector<std::string> { "first", "second", "second" }));
}

TEST_F(NotificationCenterTest, destroyedTokensAndRemovedOwnersHearNothing)
{
    int owner = 0;
    {
        auto token = center.addObserver("e", [&](const kit::Notification&) { calls.push_back("token"); });
    }
    center.addObserver(&owner, "e", [&](const kit::Notification&) { calls.push_back("owner"); });
    center.addObserver(&owner, "f", [&](const kit::Notification&) { calls.push_back("owner-f"); });
    center.post("e");
    // One call drops the owner's observers for both names, so neither of the next two posts is
    // heard.
    center.removeObserver(&owner);
    center.post("e");
    center.post("f");
    EXPECT_EQ(calls, std::vector<std::string> { "owner" });
    EXPECT_EQ(center.observerCount(), 0u);
}
