#pragma once

// One row of a gift pack page: up to four tiles of type 1; tiles without a gift are hidden. The
// row kind (1 first row, 2 last row, 3 the only row, 0 other) only chooses the row's background.

#include "Gift/GiftStoreViewDelegate.h"

#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace zelmora {

class GiftPackView;

class GiftPackViewDelegate {
public:
    virtual ~GiftPackViewDelegate() = default;
    virtual void giftPackViewTaped(GiftPackView& view, const std::shared_ptr<Gift>& gift, GiftStoreView& tile) = 0;
};

class GiftPackView final : public kit::ui::View, public GiftStoreViewDelegate {
public:
    static constexpr int kPerRow = 4;
    static constexpr int kFirstTileTag = 500;

    static std::shared_ptr<GiftPackView> create(kit::ui::Rect frame, int giftPackViewType,
        std::vector<std::shared_ptr<Gift>> giftsAry, std::weak_ptr<GiftPackViewDelegate> delegate);
    explicit GiftPackView(kit::ui::Rect frame)
        : View(frame)
    {
    }

    void setGiftsAry(std::vector<std::shared_ptr<Gift>> giftsAry);
    void reDisplayGiftStoreView(const std::shared_ptr<Gift>& gift, size_t index);
    void reDisplayGiftStoreViewSelectStatus(const std::shared_ptr<Gift>& gift, size_t index);
    void giftStoreViewTaped(GiftStoreView& view, const std::shared_ptr<Gift>& gift) override;

    const std::vector<std::shared_ptr<Gift>>& giftsAry() const { return m_giftsAry; }
    std::shared_ptr<GiftStoreView> tileAt(size_t index);

private:
    void build();

    int m_giftPackViewType = 0;
    std::vector<std::shared_ptr<Gift>> m_giftsAry;
    std::weak_ptr<GiftPackViewDelegate> m_delegate;
};

} // namespace zelmora
