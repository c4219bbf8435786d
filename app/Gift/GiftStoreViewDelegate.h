#pragma once

// Hears the taps on a gift tile's picture.

#include <memory>

namespace zelmora {

class Gift;
class GiftStoreView;

class GiftStoreViewDelegate {
public:
    virtual ~GiftStoreViewDelegate() = default;
    virtual void giftStoreViewTaped(GiftStoreView& view, const std::shared_ptr<Gift>& gift) = 0;
};

} // namespace zelmora
