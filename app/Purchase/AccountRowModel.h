#pragma once

// One item of the account centre: the product it sells or stands for, the action button's title
// (empty: no button) and three lines of text, the first with colour markup.

#include "Modal/ProductInfo.h"

#include "kit/foundation/ValueFwd.h"

#include <memory>
#include <string>

namespace zelmora {

class AccountRowModel {
public:
    // "pro_btn_title", "pro_text", "pro_text_add", "pro_text_de" and the product's own keys.
    static std::shared_ptr<AccountRowModel> fromDictionary(const kit::Value& row);

    std::shared_ptr<ProductInfo> product = std::make_shared<ProductInfo>();
    std::string btnTitle;
    std::string text;
    std::string textAdd;
    std::string textDe;
};

} // namespace zelmora
