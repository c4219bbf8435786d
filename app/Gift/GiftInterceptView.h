#pragma once

// The panel of the gift offer: the offered products three to a row, then the store button in the
// place after the last product (so there is always one more place), and a cancel button across the
// bottom. Its height follows the products: rows * 106 + 20 + 54, rows = n / 3 + 1.

#include "Gift/GiftStoreViewDelegate.h"

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace zelmora {

class Gift;
class GiftInterceptViewDelegate;

class GiftInterceptView final : public kit::ui::View, public GiftStoreViewDelegate {
public:
    static constexpr int kFirstTileTag = 500;

    static std::shared_ptr<GiftInterceptView> create(kit::ui::Rect frame, std::vector<std::shared_ptr<Gift>> giftsAry,
        std::weak_ptr<GiftInterceptViewDelegate> delegate);
    GiftInterceptView(kit::ui::Rect frame, std::vector<std::shared_ptr<Gift>> giftsAry);

    static double heightFor(size_t giftCount);

    void buttonAction();
    void cancelAction();
    void giftStoreViewTaped(GiftStoreView& view, const std::shared_ptr<Gift>& gift) override;
    void reDisplayGiftStoreView(const std::shared_ptr<Gift>& gift, size_t index);

    const std::vector<std::shared_ptr<Gift>>& giftsAry() const { return m_giftsAry; }

private:
    void build();
    void report(const std::shared_ptr<Gift>& gift, int outcome);

    std::vector<std::shared_ptr<Gift>> m_giftsAry;
    std::weak_ptr<GiftInterceptViewDelegate> m_delegate;
};

} // namespace zelmora
