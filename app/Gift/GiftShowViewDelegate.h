#pragma once

// Hears the gift card's close button and its send or buy button.

#include <memory>

namespace zelmora {

class Gift;
class GiftShowView;

class GiftShowViewDelegate {
public:
    virtual ~GiftShowViewDelegate() = default;
    virtual void giftShowViewClose(GiftShowView& view) = 0;
    virtual void giftShowViewDone(GiftShowView& view, const std::shared_ptr<Gift>& gift) = 0;
};

} // namespace zelmora
