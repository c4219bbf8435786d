#pragma once

// A virtual gift as the gift store, packs, shows and the gift account display and send it, with
// its pictures and animation frames.

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class ProductInfo;

class Gift {
public:
    // Reads the keys the reply carries; an absent key leaves its field as it was.
    void setAttributeWithDictionary(const kit::Value& dictionary);
    void setAttributeWithProduct(const ProductInfo& product);

    std::string pid;
    std::string bid;
    std::string cid;
    std::string name;
    std::string description;
    std::string picurl;
    std::string gifurl;
    std::string buytype;
    std::string flag;
    std::string senddate;
    std::string sendmes;
    std::shared_ptr<kit::ui::Image> image;
    std::vector<std::shared_ptr<kit::ui::Image>> imagesAry;
    std::vector<std::shared_ptr<kit::ui::Image>> imagesAry_l;
    int protype = 0; // 1 a single gift; 2, 3, 4 the three kinds of gift pack.
    std::string price;
    int value = 0;
    double duration = 0;
    double duration_l = 0;
    int colorTag = 0;
    int amount = 0;
    int proamount = 0;
    bool selected = false;
    std::string statisticsid;
};

} // namespace zelmora
