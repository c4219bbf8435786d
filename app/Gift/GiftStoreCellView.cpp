/*
 * Shows one gift group as a horizontal strip: a header picture followed by one tile per gift.
 * setGiftType() reuses the tiles already there, adds or removes the difference and resizes the
 * scroll area, so it also serves to refresh the strip. Pictures are requested through the delegate
 * only for tiles in view and while the strip is not moving. Taps travel from the tile through this
 * view to the same weakly held delegate.
 */
#include "Gift/GiftStoreCellView.h"

#include "Gift/GiftStoreCellViewDelegate.h"
#include "Gift/GiftStoreView.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"

#include "kit/media/Image.h"
#include "kit/ui/ImageView.h"

namespace zelmora {

std::shared_ptr<GiftStoreCellView> GiftStoreCellView::create(kit::ui::Rect frame, int giftStoreCellViewType,
    std::shared_ptr<GiftType> giftType, std::weak_ptr<GiftStoreCellViewDelegate> delegate)
{
    auto view = std::make_shared<GiftStoreCellView>(frame, giftStoreCellViewType);
    view->m_delegate = std::move(delegate);
    view->build();
    view->setGiftType(std::move(giftType));
    return view;
}

GiftStoreCellView::GiftStoreCellView(kit::ui::Rect frame, int giftStoreCellViewType)
    : ScrollView(frame)
    , m_giftStoreCellViewType(giftStoreCellViewType)
{
}

void GiftStoreCellView::build()
{
    setBackgroundColor(kit::ui::Color::clear());
    setShowsHorizontalScrollIndicator(false);
    setShowsVerticalScrollIndicator(false);
    setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleWidth);
    // The strip listens to its own scrolling. This needs a shared pointer to itself, which is why
    // create() calls build() after make_shared.
    setDelegate(std::static_pointer_cast<kit::ui::ScrollViewDelegate>(sharedSelf<GiftStoreCellView>()));
    m_headerImageView = kit::ui::ImageView::create({ 0, 0, kHeaderWidth, kTileHeight });
    // The category picture comes from the service in whatever shape it has: kept in shape, not
    // stretched to the tall header.
    m_headerImageView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_headerImageView->setImage(kit::ui::Image::imageNamed("newGift_type_default"));
    addSubview(m_headerImageView);
}

void GiftStoreCellView::setGiftType(std::shared_ptr<GiftType> giftType)
{
    m_giftType = std::move(giftType);
    // The default is put back first, so a group without a picture does not keep the header of the
    // previous one.
    m_headerImageView->setImage(kit::ui::Image::imageNamed("newGift_type_default"));
    if (m_giftType && m_giftType->typeImage)
        m_headerImageView->setImage(m_giftType->typeImage);
    static const std::vector<std::shared_ptr<Gift>> none;
    // Refers to the group's own list without copying it. A null group acts as an empty list, so
    // the loops below remove every tile.
    const auto& gifts = m_giftType ? m_giftType->giftsArray : none;
    int tileType = m_giftStoreCellViewType == kHotStrip ? GiftStoreView::kHotTile : GiftStoreView::kCategoryTile;
    for (size_t index = 0; index < gifts.size(); ++index) {
        // An existing tile keeps its place, tag and delegate and only changes its gift. Going from
        // 5 gifts to 3 refills tiles 0 to 2 and removes the last two.
        if (index < m_tiles.size()) {
            m_tiles[index]->setGift(gifts[index]);
            continue;
        }
        auto tile = GiftStoreView::create({ kHeaderWidth + double(index) * kTileWidth, 0, kTileWidth, kTileHeight },
            gifts[index], tileType);
        tile->setTag(kFirstTileTag + int(index));
        tile->setDelegate(std::static_pointer_cast<GiftStoreViewDelegate>(sharedSelf<GiftStoreCellView>()));
        addSubview(tile);
        m_tiles.push_back(std::move(tile));
    }
    while (m_tiles.size() > gifts.size()) {
        m_tiles.back()->removeFromSuperview();
        m_tiles.pop_back();
    }
    setContentSize({ kHeaderWidth + double(gifts.size()) * kTileWidth, bounds().height() });
    if (!isDragging() && !isDecelerating())
        loadImagesForOnscreenRows();
}

std::shared_ptr<GiftStoreView> GiftStoreCellView::tileAt(size_t index) const
{
    return index < m_tiles.size() ? m_tiles[index] : nullptr;
}

std::vector<size_t> GiftStoreCellView::onscreenIndexes() const
{
    std::vector<size_t> shown;
    double left = contentOffset().x;
    double right = left + bounds().width();
    for (size_t index = 0; index < m_tiles.size(); ++index) {
        double x = kHeaderWidth + double(index) * kTileWidth;
        // A partly visible tile counts. Say the header is 100 wide, tiles are 80, the strip is 320
        // and the offset is 150: tile 0 ends at 180 and tile 4 starts at 420, both within 150 to
        // 470, while tile 5 starts at 500 and is left out.
        if (x + kTileWidth > left && x < right)
            shown.push_back(index);
    }
    return shown;
}

void GiftStoreCellView::loadImagesForOnscreenRows()
{
    auto delegate = m_delegate.lock();
    if (!delegate || !m_giftType)
        return;
    for (size_t index : onscreenIndexes()) {
        // The indexes come from m_tiles, which setGiftType() keeps as long as giftsArray. Changing
        // the group's list without calling setGiftType() again would break that match.
        const auto& gift = m_giftType->giftsArray[index];
        // A gift whose frames have not arrived is asked for again on each call, so the delegate
        // has to cope with repeats.
        if (gift->imagesAry.empty())
            delegate->getGiftImages(gift);
    }
}

void GiftStoreCellView::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    // If the strip is still gliding, nothing is loaded here, which spares requests for tiles that
    // only pass by.
    if (!willDecelerate)
        loadImagesForOnscreenRows();
}

void GiftStoreCellView::giftStoreViewTaped(GiftStoreView&, const std::shared_ptr<Gift>& gift)
{
    if (auto delegate = m_delegate.lock())
        delegate->giftStoreCellViewTaped(*this, gift);
}

} // namespace zelmora
