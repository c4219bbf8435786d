#pragma once

// Hears the gift presentation once, after it removed its navigation controller's view.

#include <memory>
#include <string>

namespace zelmora {

class Gift;
class GiftShow;

class GiftShowViewControllerDelegate {
public:
    virtual ~GiftShowViewControllerDelegate() = default;
    virtual void giftShowViewControllerDealGiftSuccessed(GiftShow& show, std::shared_ptr<Gift> gift) = 0;
    virtual void giftShowViewControllerDealGiftFailed(GiftShow& show, std::shared_ptr<Gift> gift,
        const std::string& error)
        = 0;
};

} // namespace zelmora
