#pragma once

// Hears the gift offer's panel: a product tile (outcome 3 or 4), the store button (1) or cancel (0).

#include <memory>

namespace zelmora {

class Gift;
class GiftInterceptView;

class GiftInterceptViewDelegate {
public:
    virtual ~GiftInterceptViewDelegate() = default;
    virtual void giftInterceptViewTaped(GiftInterceptView& view, const std::shared_ptr<Gift>& gift,
        int giftInterceptType) = 0;
};

} // namespace zelmora
