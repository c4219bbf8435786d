#include "App/AssistRequests.h"

#include <gtest/gtest.h>

namespace zelmora {

namespace {

kit::Value json(const char* text)
{
    return kit::parseJson(text).value();
}

} // namespace

// The assistant's replies come from the service as it pleases: a field of the wrong kind must read
// as absent, never as something the handlers walk into.
TEST(AssistReply, fieldsOfTheWrongKindReadAsAbsent)
{
    auto wrong = AssistReply::read(json(R"({"retcode": 1, "msg": "new version", "info": [1, 2],
        "images": {"0": "http://x/a.png"}, "eminfo": "packs", "count": 4})"));
    EXPECT_EQ(wrong.retcode, 1);
    EXPECT_EQ(wrong.msg, "new version");
    EXPECT_EQ(wrong.count, 4);
    EXPECT_TRUE(wrong.tips.is_null()); // A text "msg" is the version offer, not the intercept tips.
    EXPECT_TRUE(wrong.info.is_null());
    EXPECT_TRUE(wrong.images.is_null());
    EXPECT_TRUE(wrong.packs.is_null());

    auto right = AssistReply::read(json(R"({"msg": {"chat": "Buy stamps"}, "info": {"chat": []},
        "images": ["http://x/a.png", 7], "eminfo": [{"id": "3"}]})"));
    EXPECT_EQ(right.tips, kit::Value({ { "chat", "Buy stamps" } }));
    EXPECT_TRUE(right.info.is_object());
    EXPECT_EQ(right.images.size(), 2u); // Positions are kept: they number the downloads.
    EXPECT_EQ(right.packs.size(), 1u);
}

TEST(AssistReply, aMissingRetcodeReadsAsTheCallerSays)
{
    EXPECT_EQ(AssistReply::read(kit::Value::object()).retcode, 0);
    EXPECT_EQ(AssistReply::read(kit::Value::object(), -1).retcode, -1); // The splash: not "no splash" (0).
    EXPECT_EQ(AssistReply::read(kit::Value()).retcode, 0);              // No dictionary at all.
}

} // namespace zelmora
