/*
 * Turns the service's group dictionaries into PurchaseInfo objects, each with its own ProductInfo
 * list. Missing texts become empty, and the image field is left unset here.
 */
#include "Purchase/PurchaseInfo.h"

#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Value.h"

namespace zelmora {

std::shared_ptr<PurchaseInfo> PurchaseInfo::fromDictionary(const kit::Value& group)
{
    auto info = std::make_shared<PurchaseInfo>();
    info->desc = getStringValueForKey(group, "desc", "");
    info->name = getStringValueForKey(group, "name", "");
    info->pic = getWholeStringValueForKey(group, "pic", "");
    info->type = getWholeStringValueForKey(group, "type", "");
    info->detailDesc = getStringValueForKey(group, "descs", "");
    info->saleText = getStringValueForKey(group, "sale_text", "");
    for (const auto& entry : getArrayValueForKey(group, "list", kit::Value::array())) {
        // Entries that are not dictionaries are dropped, so the list can be shorter than the one
        // received and its indexes need not match.
        if (!entry.is_object())
            continue;
        auto product = std::make_shared<ProductInfo>();
        product->setAttributeWithDictionary(entry);
        info->list.push_back(std::move(product));
    }
    return info;
}

std::vector<std::shared_ptr<PurchaseInfo>> PurchaseInfo::listFromArray(const kit::Value& groups)
{
    std::vector<std::shared_ptr<PurchaseInfo>> list;
    // Anything but an array, null included, gives an empty list, so callers need no check of their
    // own.
    if (!groups.is_array())
        return list;
    for (const auto& group : groups) {
        if (group.is_object())
            list.push_back(fromDictionary(group));
    }
    return list;
}

} // namespace zelmora
