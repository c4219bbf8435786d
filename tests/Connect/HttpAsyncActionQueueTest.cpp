/*
 * Drives an action queue through a fake transport and a hand-moved run loop, to show which
 * additions it accepts and what stopping or removing does to running requests. Replies come one
 * second late, so the queue is examined while its actions still run, and the loop is advanced
 * afterwards to let callbacks write to the owner's lines.
 */
#include "ConnectTestSupport.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

class HttpAsyncActionQueueTest : public ConnectTest {
protected:
    // The fields are the same in each action, so the path alone tells in the request log which one
    // was sent.
    std::shared_ptr<TFHttpAsyncAction> tfAction(const char* path, kit::Value dataObject, uint32_t tag = 0)
    {
        auto action = TFHttpAsyncAction::create(api(path), kit::Value { { "uid", 1 } }, kit::Value(), owner->self());
        action->setDataObject(std::move(dataObject));
        action->setTag(tag);
        return action;
    }
};

TEST_F(HttpAsyncActionQueueTest, aKeyAlreadyPresentIgnoresTheNewAction)
{
    fake.respond("*", "*", FakeReply::json(R"({"retcode":1})").after(1));
    auto& queue = owner->queue;
    EXPECT_TRUE(queue.addTAction(THttpAsyncAction::create(api("/a.php"), "GET", std::nullopt, 3, owner->self())));
    // Tag 3 is taken by /a.php, and a different path does not make a different key.
    EXPECT_FALSE(queue.addTAction(THttpAsyncAction::create(api("/b.php"), "GET", std::nullopt, 3, owner->self())));
    EXPECT_TRUE(queue.addTFAction(tfAction("/c.php", "m1")));
    EXPECT_FALSE(queue.addTFAction(tfAction("/d.php", "m1")));
    EXPECT_TRUE(queue.addTFAction(tfAction("/e.php", 4))); // A number key object is another key than the text.
    EXPECT_FALSE(queue.addTFActionWithTag(tfAction("/f.php", "m2", 3))); // Tags share the catalogs' numbers.
    // Added by tag, the action is keyed by 301, so its data object "m1" does not collide with
    // /c.php.
    EXPECT_TRUE(queue.addTFActionWithTag(tfAction("/g.php", "m1", 301)));
    EXPECT_FALSE(queue.addTFAction(tfAction("/h.php", kit::Value()))); // No key object, no key.
    EXPECT_EQ(queue.allActions().size(), 4u);
    kit::RunLoop::main().advance(2);

    std::vector<std::string> paths;
    for (const auto& request : fake.requests())
        paths.push_back(request.path);
    // Refused actions never reach the network: /b, /d, /f and /h are absent.
    EXPECT_EQ(paths, std::vector<std::string>({ "/a.php", "/c.php", "/e.php", "/g.php" }));
    EXPECT_EQ(owner->lines.size(), 4u);
    EXPECT_TRUE(queue.allActions().empty()); // Each callback removed its own action first.
}

TEST_F(HttpAsyncActionQueueTest, stopAllStopsEveryActionAndRemoveAllStopsNone)
{
    fake.respond("*", "*", FakeReply::json(R"({"retcode":1})").after(1));
    auto& queue = owner->queue;
    (void)queue.addTAction(THttpAsyncAction::create(api("/a.php"), "GET", std::nullopt, 1, owner->self()));
    (void)queue.addTFAction(tfAction("/b.php", "m1"));
    queue.stopAllActions();
    EXPECT_TRUE(queue.allActions().empty());
    (void)queue.addTAction(THttpAsyncAction::create(api("/c.php"), "GET", std::nullopt, 1, owner->self()));
    queue.removeAllActions(); // Dropped from the queue, yet still running to its callback.
    kit::RunLoop::main().advance(2);
    // Both /a.php and /c.php would write this same line, so a single one shows that /a.php was
    // stopped.
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(ok 1 {"retcode":1})" }));
    EXPECT_TRUE(queue.removeFinishedAction(99));
}

} // namespace
} // namespace zelmora::testing
