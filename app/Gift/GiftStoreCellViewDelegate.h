#pragma once

// Hears a gift shop row: a gift whose picture should load, and a tapped gift.

#include <memory>

namespace zelmora {

class Gift;
class GiftStoreCellView;

class GiftStoreCellViewDelegate {
public:
    virtual ~GiftStoreCellViewDelegate() = default;
    virtual void getGiftImages(const std::shared_ptr<Gift>& gift) = 0;
    virtual void giftStoreCellViewTaped(GiftStoreCellView& view, const std::shared_ptr<Gift>& gift) = 0;
};

} // namespace zelmora
