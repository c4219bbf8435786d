#pragma once

// One row of the gift shop (type 0) or its hot strip (type 1): the category picture at the left end
// ("newGift_type_default" until it has arrived), then the category's gifts as tiles 80 points
// apart, scrolling left and right. Tiles on screen ask for their pictures while the strip is at rest.

#include "Gift/GiftStoreViewDelegate.h"

#include "kit/ui/ScrollView.h"

#include <memory>
#include <vector>

namespace kit::ui {
class ImageView;
}

namespace zelmora {

class GiftStoreCellViewDelegate;
class GiftType;

class GiftStoreCellView final : public kit::ui::ScrollView,
                                public kit::ui::ScrollViewDelegate,
                                public GiftStoreViewDelegate {
public:
    static constexpr int kCategoryRow = 0;
    static constexpr int kHotStrip = 1;
    static constexpr double kHeaderWidth = 52;
    static constexpr double kTileWidth = 80;
    static constexpr double kTileHeight = 95;
    static constexpr int kFirstTileTag = 100;

    static std::shared_ptr<GiftStoreCellView> create(kit::ui::Rect frame, int giftStoreCellViewType,
        std::shared_ptr<GiftType> giftType, std::weak_ptr<GiftStoreCellViewDelegate> delegate);
    GiftStoreCellView(kit::ui::Rect frame, int giftStoreCellViewType);

    void setGiftType(std::shared_ptr<GiftType> giftType);
    void loadImagesForOnscreenRows();
    std::shared_ptr<GiftStoreView> tileAt(size_t index) const;
    std::vector<size_t> onscreenIndexes() const;

    void giftStoreViewTaped(GiftStoreView& view, const std::shared_ptr<Gift>& gift) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override { loadImagesForOnscreenRows(); }
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;

    const std::shared_ptr<GiftType>& giftType() const { return m_giftType; }
    const std::shared_ptr<kit::ui::ImageView>& headerImageView() const { return m_headerImageView; }

private:
    void build();

    std::shared_ptr<GiftType> m_giftType;
    std::shared_ptr<kit::ui::ImageView> m_headerImageView;
    std::weak_ptr<GiftStoreCellViewDelegate> m_delegate;
    int m_giftStoreCellViewType;
    std::vector<std::shared_ptr<GiftStoreView>> m_tiles;
};

} // namespace zelmora
