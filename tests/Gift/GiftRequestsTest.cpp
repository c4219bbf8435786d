/*
 * Checks the two ends of the gift requests without any screen or network: the parameter text built
 * for sending a gift, and the groups read from replies. Replies are parsed from literal JSON, and
 * the fields they leave out show the defaults.
 */
#include "Gift/GiftRequests.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

namespace zelmora {

namespace {

// The first four values appear in the expected text as uid, token, channelid and clientid. The
// language is not among the parameters for sending.
GiftRequester requester()
{
    return { 4242, "t1", 7, 11, "en" };
}

} // namespace

TEST(GiftRequestsTest, anOwnedGiftGoesOutWithEveryValueEscapedInItsOwnParameter)
{
    Gift gift;
    gift.bid = "b1";
    gift.pid = "101";
    // The message looks like a further parameter on purpose. Escaped, "&" becomes %26 and "="
    // becomes %3D, so the request keeps a single toid, 10001.
    gift.sendmes = "for you&toid=1";
    auto request = GiftRequests::sendGift(requester(), gift, 10001);
    EXPECT_EQ(request.catalog, GiftRequests::CATALOG_SEND_GIFT);
    EXPECT_EQ(request.parameters,
        "action=giftsystemnew&fun=singlesendgift&uid=4242&token=t1&channelid=7&clientid=11"
        "&bid=b1&pid=101&send_message=for%20you%26toid%3D1&toid=10001");

    Gift bare; // No owned-gift id, product id or message: each parameter is there, empty.
    EXPECT_EQ(GiftRequests::sendGift(requester(), bare, 5).parameters,
        "action=giftsystemnew&fun=singlesendgift&uid=4242&token=t1&channelid=7&clientid=11&bid=&pid=&send_message=&"
        "toid=5");
}

TEST(GiftRequestsTest, groupsOfOwnedGiftsTakeTheirDefaultsAndGiveTheirIdToEveryGift)
{
    // The first group leaves out its type and sent mark, the second its name and gifts. Of the
    // three entries in "pro_child" the string is skipped, leaving two gifts.
    auto reply = kit::parseJson(R"({"data":[
        {"name":"Roses","bid":"b1","pro_child":[{"pid":"101","amount":3},"junk",{"pid":"102"}]},
        {"protype":3,"is_send":0}]})");
    ASSERT_TRUE(reply);
    // The offer counts a missing "is_send" as not sent, the gift box as sent.
    for (int isSendDefault : { 0, 1 }) {
        // The same reply is read once with each default. The first group follows it, while the
        // second states 0 and must keep that even when the default is 1.
        auto groups = GiftTypeReading::ownedGroups(*reply, isSendDefault);
        ASSERT_EQ(groups.size(), 2u);
        EXPECT_EQ(groups[0]->protype, GiftType::kSingle);
        EXPECT_EQ(groups[0]->isSend, isSendDefault);
        ASSERT_EQ(groups[0]->giftsArray.size(), 2u);
        EXPECT_EQ(groups[0]->giftsArray[0]->bid, "b1");
        EXPECT_EQ(groups[0]->giftsArray[0]->amount, 3);
        EXPECT_EQ(groups[0]->giftsArray[1]->bid, "b1");
        EXPECT_EQ(groups[1]->name, "");
        EXPECT_EQ(groups[1]->isSend, 0);
        EXPECT_TRUE(groups[1]->giftsArray.empty()); // A missing list is an empty one.
    }
}

TEST(GiftRequestsTest, theStoreReadsHotGroupsAndCategoriesWithTheirDefaults)
{
    auto reply = kit::parseJson(R"({"retcode":1,
        "specialpro":[{"name":"Hot","url":"http://h/1.png","pro":[{"pid":"101"}]},{"name":"Second"}],
        "normalpro":[{"tid":"1","name":"Romance","picurl":"http://h/c.png","color":2,"pro":[{"pid":"103"}]}]})");
    ASSERT_TRUE(reply);
    auto hot = GiftTypeReading::hotGroups(*reply);
    ASSERT_EQ(hot.size(), 2u);
    // A hot group's picture comes from "url", while a category in the same reply names it
    // "picurl".
    EXPECT_EQ(hot[0]->picurl, "http://h/1.png");
    // Gifts in the store are not owned yet, so they have no id.
    EXPECT_EQ(hot[0]->giftsArray.at(0)->bid, "");
    auto categories = GiftTypeReading::categories(*reply);
    ASSERT_EQ(categories.size(), 1u);
    EXPECT_EQ(categories[0]->tid, "1");
    // The reply gives no type, so 1 is the default being checked.
    EXPECT_EQ(categories[0]->type, 1);
    EXPECT_EQ(categories[0]->colorTag, 2);
    // An object without "specialpro" reads as no groups rather than as an error.
    EXPECT_TRUE(GiftTypeReading::hotGroups(kit::Value::object()).empty());
}

} // namespace zelmora
