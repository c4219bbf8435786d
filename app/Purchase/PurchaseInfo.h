#pragma once

// One group of the buy centre (stamps, the mobile package, diamond membership, ...) with its
// products, as the service sends it and as the per-member cache file keeps it.

#include "Modal/ProductInfo.h"

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

class PurchaseInfo {
public:
    // desc, name, pic, type, descs -> detailDesc, sale_text -> saleText, list -> products.
    static std::shared_ptr<PurchaseInfo> fromDictionary(const kit::Value& group);
    // Every dictionary of the array; other entries are skipped.
    static std::vector<std::shared_ptr<PurchaseInfo>> listFromArray(const kit::Value& groups);

    std::string desc;
    std::string name;
    std::string pic;
    std::shared_ptr<kit::ui::Image> image;
    std::string type;
    std::string detailDesc;
    std::vector<std::shared_ptr<ProductInfo>> list;
    std::string saleText;
};

} // namespace zelmora
