#pragma once

// Anything the member can buy: a service package, stamps, a gift or a gift pack. Product lists,
// the intercept products of the shared state, the advertising pages and the purchase engine pass
// it around; a gift is bought as a product and a bought product is shown as a gift.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>

namespace kit::ui {
class Image;
}

namespace zelmora {

class Gift;

class ProductInfo {
public:
    // Copying copies every field (the picture is shared).
    // Reads the keys the reply carries; an absent key leaves its field as it was.
    void setAttributeWithDictionary(const kit::Value& dictionary);
    void setAttributeWithGift(const Gift& gift);

    std::string desc;
    std::string name;
    std::string price;
    std::string productid;
    std::string orderid;
    std::string zmpid;
    std::string zmsid;
    std::string zmcid;
    std::string type;
    std::string statisticsid;
    std::string url;
    std::string picurl;
    std::shared_ptr<kit::ui::Image> image;
    std::string picurl_l;
    int num = 0;
    int flag = 0;
    std::string sendmes;
    int value = 0;
    int proamount = 0;
    std::string saleText;
    std::string rgb;
};

} // namespace zelmora
