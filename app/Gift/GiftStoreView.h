#pragma once

// The tile that shows one gift wherever a gift is picked: its small animated picture (the
// placeholder until the frames have arrived), its name and, on tiles of type 1, the count owned
// ("x%d", none for 0), a price badge and a selection mark. Only a tap on the picture reports.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class Gift;
class GiftStoreViewDelegate;

class GiftStoreView final : public kit::ui::View {
public:
    static constexpr int kCategoryTile = 0;
    static constexpr int kDetailedTile = 1; // Count, price badge and selection mark.
    static constexpr int kHotTile = 2;

    static std::shared_ptr<GiftStoreView> create(kit::ui::Rect frame, std::shared_ptr<Gift> gift,
        int giftStoreViewType);
    GiftStoreView(kit::ui::Rect frame, int giftStoreViewType);

    // Shows the gift again (call it once its frames have arrived).
    void setGift(std::shared_ptr<Gift> gift);
    void setSelectStatus(const Gift& gift);
    void tapAction();

    const std::shared_ptr<Gift>& gift() const { return m_gift; }
    void setDelegate(std::weak_ptr<GiftStoreViewDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void build();

    std::shared_ptr<Gift> m_gift;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::ImageView> m_selectImageView;
    std::shared_ptr<kit::ui::Label> m_label;
    std::shared_ptr<kit::ui::Label> m_amountLabel;
    std::shared_ptr<kit::ui::Label> m_priceLabel;
    std::weak_ptr<GiftStoreViewDelegate> m_delegate;
    int m_giftStoreViewType;
};

} // namespace zelmora
