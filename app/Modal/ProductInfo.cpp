/*
 * Fills a product from a service reply or from a gift. Replies merge: the helpers pass each
 * field's present value as the default, so several replies can complete one object. The gift path
 * assigns its fields directly and turns the gift's protype into the type text, the reverse of what
 * Gift::setAttributeWithProduct does.
 */
#include "Modal/ProductInfo.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/Gift.h"

namespace zelmora {

namespace {

void readText(const kit::Value& dictionary, const char* key, std::string& field)
{
    field = getStringValueForKey(dictionary, key, field);
}

// Ids and addresses, never cut.
void readWhole(const kit::Value& dictionary, const char* key, std::string& field)
{
    field = getWholeStringValueForKey(dictionary, key, field);
}

void readInt(const kit::Value& dictionary, const char* key, int& field)
{
    field = getIntValueForKey(dictionary, key, field);
}

// The store's product id comes as "productid" in newer replies and "id" in older ones.
void readWithFallback(const kit::Value& dictionary, const char* key, const char* fallbackKey, std::string& field)
{
    readWhole(dictionary, key, field);
    // A value held from before counts as filled, so the fallback key is read only while the field
    // is still empty.
    if (field.empty())
        readWhole(dictionary, fallbackKey, field);
}

const char* typeForProtype(int protype)
{
    switch (protype) {
    case 1: return "giftsingle";
    case 2: return "giftpackn";
    case 3: return "giftpackb";
    case 4: return "giftpackm";
    }
    return nullptr;
}

} // namespace

void ProductInfo::setAttributeWithDictionary(const kit::Value& dictionary)
{
    readText(dictionary, "desc", desc);
    readText(dictionary, "name", name);
    readWhole(dictionary, "price", price);
    readWithFallback(dictionary, "productid", "id", productid);
    readWhole(dictionary, "orderid", orderid);
    readWhole(dictionary, "zmpid", zmpid);
    readWhole(dictionary, "zmsid", zmsid);
    readWhole(dictionary, "zmcid", zmcid);
    readWhole(dictionary, "type", type);
    readWithFallback(dictionary, "statid", "statisticsid", statisticsid);
    readWhole(dictionary, "url", url);
    readWhole(dictionary, "pic", picurl);
    readWhole(dictionary, "picl", picurl_l);
    readInt(dictionary, "num", num);
    readInt(dictionary, "flag", flag);
    readText(dictionary, "send_msg", sendmes);
    readInt(dictionary, "value", value);
    readInt(dictionary, "total_num", proamount);
    readText(dictionary, "sale_text", saleText);
    readWhole(dictionary, "rgb", rgb);
}

// Fields not assigned here, such as price, value, desc and productid, keep what the product held,
// so on a fresh product they stay empty or 0.
void ProductInfo::setAttributeWithGift(const Gift& gift)
{
    zmpid = gift.pid;
    name = gift.name;
    picurl_l = gift.gifurl;
    zmcid = gift.cid;
    sendmes = gift.sendmes;
    statisticsid = gift.statisticsid;
    // A gift with protype 3 gives "giftpackb"; one outside 1 to 4, such as the default 0, leaves
    // the product's type alone.
    if (const char* giftType = typeForProtype(gift.protype))
        type = giftType;
}

} // namespace zelmora
