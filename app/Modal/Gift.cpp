/*
 * Fills a Gift either from a service reply or from a ProductInfo. The reply path merges, passing
 * each field's current value as the default, while the product path overwrites its fields
 * outright, empty values included. Both can run on the same object, and the later call wins for
 * the fields they share.
 */
#include "Modal/Gift.h"

#include "Extends/NSDictionary+Additions.h"
#include "Modal/ProductInfo.h"

namespace zelmora {

namespace {

// The inverse of typeForProtype in ProductInfo.cpp, so the two mappings must change together. A
// type not listed, the empty one included, counts as a single gift, 1.
int protypeForType(const std::string& type)
{
    if (type == "giftpackn")
        return 2;
    if (type == "giftpackb")
        return 3;
    if (type == "giftpackm")
        return 4;
    return 1;
}

} // namespace

void Gift::setAttributeWithDictionary(const kit::Value& dictionary)
{
    amount = getIntValueForKey(dictionary, "amount", amount);
    proamount = getIntValueForKey(dictionary, "pro_amount", proamount);
    buytype = getWholeStringValueForKey(dictionary, "buytype", buytype);
    description = getStringValueForKey(dictionary, "description", description);
    flag = getWholeStringValueForKey(dictionary, "flag", flag);
    gifurl = getWholeStringValueForKey(dictionary, "gifurl", gifurl);
    name = getStringValueForKey(dictionary, "name", name);
    picurl = getWholeStringValueForKey(dictionary, "picurl", picurl);
    pid = getWholeStringValueForKey(dictionary, "pid", pid);
    price = getWholeStringValueForKey(dictionary, "price", price);
    value = getIntValueForKey(dictionary, "value", value);
    protype = getIntValueForKey(dictionary, "protype", protype);
    sendmes = getStringValueForKey(dictionary, "send_message", sendmes);
}

void Gift::setAttributeWithProduct(const ProductInfo& product)
{
    description = product.desc;
    pid = product.zmpid;
    name = product.name;
    picurl = product.picurl;
    gifurl = product.picurl_l;
    price = product.price;
    sendmes = product.sendmes;
    value = product.value;
    proamount = product.proamount;
    statisticsid = product.statisticsid;
    protype = protypeForType(product.type);
}

} // namespace zelmora
