/*
 * Feeds hand-written push dictionaries and URLs to PushPayload and OpenedURL and compares the
 * jump, badge, alert, token text or action that comes back. Push cases are JSON texts that
 * payloadJson turns into values, so a row shows the exact shape under test, broken shapes
 * included; URL cases are passed as they stand. The tests share no state, and the order of the
 * rows in a table does not matter.
 */
#include "App/OpenedURL.h"
#include "App/PushPayload.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

using namespace zelmora;

namespace {

// The parse result is dereferenced unchecked, so the text has to be valid JSON: `null` and `{}`
// are fine, an empty text is not.
kit::Value payloadJson(const char* text)
{
    return *kit::parseJson(text);
}

} // namespace

TEST(PushPayload, jumpOfThePushDictionary)
{
    // `zm` holds the inner entry as zmEntry would return it, not the push around it.
    struct Case {
        const char* zm;
        PendingJump expected;
    };
    // A value that is neither text nor number counts as absent: `"go":[3]` gives tab 1, not 3, and
    // a null or object link gives no link.
    const Case cases[] = {
        { "null", PendingJump(1) },                      // No `zm`: the messages tab.
        { "{}", PendingJump(1) },
        { R"({"go":6,"link":"2001"})", PendingJump(6, "2001") },
        { R"({"go":"6","link":2001})", PendingJump(6, "2001") },       // Texts and numbers both read.
        { R"({"go":null,"link":null})", PendingJump(1) },
        { R"({"go":[3],"link":{"a":1}})", PendingJump(1) },
        { R"("go")", PendingJump(1) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zm);
        EXPECT_EQ(PushPayload::jumpOf(payloadJson(c.zm)), c.expected);
    }
}

TEST(PushPayload, launchBadgeAndAlert)
{
    EXPECT_EQ(PushPayload::launchBadge(payloadJson(R"({"aps":{"alert":"hi","badge":7}})")), 7);
    EXPECT_EQ(PushPayload::launchBadge(payloadJson(R"({"aps":{"badge":"12"}})")), 12);
    // A badge of 0 is kept, so it must not be confused with a missing badge, which gives 1.
    EXPECT_EQ(PushPayload::launchBadge(payloadJson(R"({"aps":{"badge":0}})")), 0);
    EXPECT_EQ(PushPayload::launchBadge(payloadJson(R"({"aps":{"alert":"hi"}})")), 1); // No badge leaves 1.
    EXPECT_EQ(PushPayload::launchBadge(payloadJson(R"({"aps":[1]})")), 1);
    EXPECT_EQ(PushPayload::launchBadge(payloadJson(R"({})")), 1);
    EXPECT_EQ(PushPayload::alertText(payloadJson(R"({"aps":{"alert":"New mail"}})")), "New mail");
    EXPECT_EQ(PushPayload::alertText(payloadJson(R"({"zm":{}})")), "");
    EXPECT_EQ(PushPayload::zmEntry(payloadJson(R"({"zm":{"go":3}})")), payloadJson(R"({"go":3})"));
    // A push that is not an object has a null entry, which jumpOf above turns into tab 1.
    EXPECT_TRUE(PushPayload::zmEntry(payloadJson("[]")).is_null());
}

TEST(PushPayload, deviceTokenTextIsThePlatformDescriptionWithoutBrackets)
{
    // Bytes become two hex digits each, with a space between groups of four; a short last group
    // gets no padding and no trailing space.
    EXPECT_EQ(PushPayload::deviceTokenDescription({ 0x0a, 0x1b, 0x2c, 0x3d, 0x4e, 0x5f, 0x60, 0xff }), "0a1b2c3d 4e5f60ff");
    EXPECT_EQ(PushPayload::deviceTokenDescription({ 1, 2, 3, 4, 5 }), "01020304 05");
    EXPECT_EQ(PushPayload::deviceTokenDescription({}), "");
    std::vector<std::uint8_t> token(32, 0xab);
    // 32 bytes make 64 digits in 8 groups, hence 7 spaces and 71 characters.
    EXPECT_EQ(PushPayload::deviceTokenDescription(token).size(), 64u + 7u);
}

TEST(OpenedURL, whatEachURLAsksFor)
{
    using K = OpenedURL::Kind;
    struct Case {
        const char* url;
        OpenedURL::Action expected;
    };
    // `expires_in` or `remind_in` outweighs a model, so the first zelmora row is ignored despite
    // `model=6`. A bare `?` already counts as a query and jumps to tab 0, while no `?` is ignored.
    // An unreadable model such as `x7` reads as 0.
    const Case cases[] = {
        { "", OpenedURL::Action(K::HandOn) },
        { "sinaweibosso.123://response?access_token=abc&expires_in=3600", OpenedURL::Action(K::HandOn) },
        { "wb123://x?sso_error_user_cancelled=1", OpenedURL::Action(K::HandOn) },
        { "zelmora://open?model=6&expires_in=1", OpenedURL::Action(K::Ignore) },
        { "zelmora://open?remind_in=5", OpenedURL::Action(K::Ignore) },
        { "zelmora://open", OpenedURL::Action(K::Ignore) },
        { "zelmora://open?model=6&link=2001", OpenedURL::Action(K::Jump, PendingJump(6, "2001")) },
        { "zelmora://open?link=2001", OpenedURL::Action(K::Jump, PendingJump(0, "2001")) },  // No model: the match tab.
        { "zelmora://open?", OpenedURL::Action(K::Jump, PendingJump(0)) },
        { "zelmora://open?model=11&link=http%3A%2F%2Fads.test%2Fa", OpenedURL::Action(K::Jump, PendingJump(11, "http://ads.test/a")) },
        { "zelmora://open?model=x7&link", OpenedURL::Action(K::Jump, PendingJump(0)) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(OpenedURL::actionForURL(c.url), c.expected);
    }
}
