/*
 * Checks how products and gifts are filled from JSON and how each is converted into the other.
 * Reading JSON updates an existing object: a key that is absent leaves its field alone, which the
 * tests show by giving fields a value beforehand. The conversion tests send a gift through a
 * product into a fresh gift, so a field that survives has been carried by the product.
 */
#include "Modal/Gift.h"
#include "Modal/ProductInfo.h"

#include "kit/foundation/Value.h"

#include <gtest/gtest.h>

using namespace zelmora;

namespace {

// Unwraps the parse result without a check, so the text passed in has to be valid JSON.
kit::Value parse(const char* json)
{
    return kit::parseJson(json).value();
}

} // namespace

TEST(ProductInfo, productIdAndStatisticsIdFallBackOnlyWhenTheFirstKeyYieldsTheEmptyText)
{
    struct Case {
        const char* json;
        const char* productid;
        const char* statisticsid;
    };
    // The second key is looked at only if the first is present and empty. With "productid" absent,
    // "id" is ignored and "old-product" stays; with "productid" empty, "i1" is taken. Numbers are
    // turned into text.
    const Case cases[] = {
        { R"({"productid":"p1","id":"i1","statid":"s1","statisticsid":"t1"})", "p1", "s1" },
        { R"({"productid":"","id":"i1","statid":"","statisticsid":"t1"})", "i1", "t1" },
        { R"({"id":"i1","statisticsid":"t1"})", "old-product", "old-stat" }, // Absent first key keeps the field.
        { R"({})", "old-product", "old-stat" },
        { R"({"productid":"","statid":""})", "", "" }, // Both keys yield nothing: the empty text stays.
        { R"({"productid":42,"statid":7})", "42", "7" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        ProductInfo product;
        // Values other than the empty default, so that a kept field can be told from one
        // overwritten with the empty text.
        product.productid = "old-product";
        product.statisticsid = "old-stat";
        product.setAttributeWithDictionary(parse(c.json));
        EXPECT_EQ(product.productid, c.productid);
        EXPECT_EQ(product.statisticsid, c.statisticsid);
    }
}

TEST(ProductInfo, readsEveryKeyAndKeepsFieldsOfAbsentKeys)
{
    ProductInfo product;
    product.orderid = "kept";
    product.setAttributeWithDictionary(parse(R"({"desc":"d","name":"n","price":"6","zmpid":"zp","zmsid":"zs",
        "zmcid":"zc","type":"giftpackb","url":"u","pic":"p","picl":"pl","num":"3","flag":2,"send_msg":"hi",
        "value":"10","total_num":5,"sale_text":"-50%","rgb":"FF0000"})"));
    EXPECT_EQ(product.orderid, "kept");
    // Joining the fields checks several at once: two swapped values would change the order of the
    // letters.
    EXPECT_EQ(product.desc + product.name + product.price + product.zmpid + product.zmsid + product.zmcid, "dn6zpzszc");
    EXPECT_EQ(product.type + product.url + product.picurl + product.picurl_l + product.sendmes, "giftpackbupplhi");
    EXPECT_EQ(product.saleText + product.rgb, "-50%FF0000");
    // "num" and "value" arrive as text and "flag" and "total_num" as numbers; all four end up as
    // integers.
    EXPECT_EQ(product.num, 3);
    EXPECT_EQ(product.flag, 2);
    EXPECT_EQ(product.value, 10);
    EXPECT_EQ(product.proamount, 5);
}

TEST(Gift, readsItsKeysWithTypedGetters)
{
    Gift gift;
    gift.cid = "kept";
    // The keys differ from those of a product: "pro_amount" here is "total_num" there, and
    // "send_message" is "send_msg". A change to one reader therefore can't simply be copied to the
    // other.
    gift.setAttributeWithDictionary(parse(R"({"amount":"2","pro_amount":3,"buytype":1,"description":"d",
        "flag":"f","gifurl":"g","name":"n","picurl":"p","pid":"77","price":"9","value":"12","protype":"3",
        "send_message":"m"})"));
    EXPECT_EQ(gift.cid, "kept");
    EXPECT_EQ(gift.amount, 2);
    EXPECT_EQ(gift.proamount, 3);
    // The field's type decides, not the JSON type: buytype is text, so the number 1 becomes "1",
    // while amount turns "2" into 2.
    EXPECT_EQ(gift.buytype, "1");
    EXPECT_EQ(gift.description + gift.flag + gift.gifurl + gift.name + gift.picurl, "dfgnp");
    EXPECT_EQ(gift.pid + gift.price + gift.sendmes, "779m");
    EXPECT_EQ(gift.value, 12);
    EXPECT_EQ(gift.protype, 3);
}

TEST(ProductGiftConversion, typeAndProtypeMapBothWaysWithFallbacks)
{
    struct Case {
        int protype;
        const char* productTypeBefore;
        const char* productTypeAfter;
        int protypeBack;
    };
    // Kinds 1 to 4 each have a product type of their own. For 9 the product keeps "giftpackm", so
    // the way back gives 4, not 9; "service" is no gift type and gives 1.
    const Case cases[] = {
        { 1, "service", "giftsingle", 1 },
        { 2, "service", "giftpackn", 2 },
        { 3, "service", "giftpackb", 3 },
        { 4, "service", "giftpackm", 4 },
        { 0, "service", "service", 1 }, // Unknown kinds leave the type and come back as a single gift.
        { 9, "giftpackm", "giftpackm", 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.protype);
        Gift gift;
        gift.pid = "301";
        gift.cid = "5";
        gift.name = "rose";
        gift.gifurl = "http://127.0.0.1/rose.gif";
        gift.sendmes = "for you";
        gift.statisticsid = "st9";
        gift.protype = c.protype;

        ProductInfo product;
        product.type = c.productTypeBefore;
        product.setAttributeWithGift(gift);
        EXPECT_EQ(product.type, c.productTypeAfter);
        // The gift's pid and cid are held in zmpid and zmcid, not in productid.
        EXPECT_EQ(product.zmpid, "301");
        EXPECT_EQ(product.zmcid, "5");

        Gift back;
        back.setAttributeWithProduct(product);
        EXPECT_EQ(back.protype, c.protypeBack);
        EXPECT_EQ(back.pid, gift.pid);
        EXPECT_EQ(back.name, gift.name);
        EXPECT_EQ(back.gifurl, gift.gifurl);
        EXPECT_EQ(back.sendmes, gift.sendmes);
        EXPECT_EQ(back.statisticsid, gift.statisticsid);
    }
}

TEST(ProductGiftConversion, productToGiftCopiesItsFields)
{
    // Fields whose names differ on the two sides, such as desc and description, are set here
    // directly instead of through a gift.
    ProductInfo product;
    product.desc = "a red rose";
    product.picurl = "small.png";
    product.price = "6";
    product.value = 10;
    product.proamount = 3;
    Gift gift;
    gift.setAttributeWithProduct(product);
    EXPECT_EQ(gift.description, "a red rose");
    EXPECT_EQ(gift.picurl, "small.png");
    EXPECT_EQ(gift.price, "6");
    EXPECT_EQ(gift.value, 10);
    EXPECT_EQ(gift.proamount, 3);
}
