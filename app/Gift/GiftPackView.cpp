/*
 * Lays out one row of four gift tiles that are made once and then refilled as the table recycles
 * the row. setGiftsAry gives each gift to the tile of the same index, and the redisplay methods
 * refresh a single tile by that index. A tap goes from the tile to this row and on to the row's
 * weakly held delegate.
 */
#include "Gift/GiftPackView.h"

#include "Gift/GiftStoreView.h"
#include "Modal/Gift.h"

namespace zelmora {

namespace {

constexpr double kPackTileWidth = 80;
constexpr double kPackTileHeight = 105;

} // namespace

std::shared_ptr<GiftPackView> GiftPackView::create(kit::ui::Rect frame, int giftPackViewType,
    std::vector<std::shared_ptr<Gift>> giftsAry, std::weak_ptr<GiftPackViewDelegate> delegate)
{
    auto view = std::make_shared<GiftPackView>(frame);
    view->m_delegate = std::move(delegate);
    // The tiles must exist before setGiftsAry runs, because it uses them without a null check.
    view->build();
    view->m_giftPackViewType = giftPackViewType;
    view->setGiftsAry(std::move(giftsAry));
    return view;
}

void GiftPackView::build()
{
    setBackgroundColor(kit::ui::Color::clear());
    // 336 is four tiles of 80 plus 8 at each side. At a width of 360 the three gaps are 8 each,
    // and the tiles start at 8, 96, 184 and 272.
    float spacing = float(bounds().width() - 336) / 3;
    for (int i = 0; i < kPerRow; ++i) {
        auto tile =
            GiftStoreView::create({ 8 + i * (kPackTileWidth + double(spacing)), 0, kPackTileWidth, kPackTileHeight },
                nullptr, GiftStoreView::kDetailedTile);
        tile->setTag(kFirstTileTag + i);
        tile->setDelegate(std::static_pointer_cast<GiftStoreViewDelegate>(sharedSelf<GiftPackView>()));
        tile->setAutoresizingMask(
            kit::ui::AutoresizingMask::FlexibleLeftMargin | kit::ui::AutoresizingMask::FlexibleRightMargin);
        addSubview(tile);
    }
}

std::shared_ptr<GiftStoreView> GiftPackView::tileAt(size_t index)
{
    return std::dynamic_pointer_cast<GiftStoreView>(viewWithTag(kFirstTileTag + int(index)));
}

void GiftPackView::setGiftsAry(std::vector<std::shared_ptr<Gift>> giftsAry)
{
    m_giftsAry = std::move(giftsAry);
    for (size_t i = 0; i < size_t(kPerRow); ++i) {
        auto tile = tileAt(i);
        if (i < m_giftsAry.size())
            tile->setGift(m_giftsAry[i]);
        // A tile beyond the last gift is only hidden and keeps its former gift.
        tile->setHidden(i >= m_giftsAry.size());
    }
}

void GiftPackView::reDisplayGiftStoreView(const std::shared_ptr<Gift>& gift, size_t index)
{
    if (auto tile = tileAt(index))
        tile->setGift(gift);
}

void GiftPackView::reDisplayGiftStoreViewSelectStatus(const std::shared_ptr<Gift>& gift, size_t index)
{
    auto tile = tileAt(index);
    if (tile && gift)
        tile->setSelectStatus(*gift);
}

void GiftPackView::giftStoreViewTaped(GiftStoreView& tile, const std::shared_ptr<Gift>& gift)
{
    if (auto delegate = m_delegate.lock())
        delegate->giftPackViewTaped(*this, gift, tile);
}

} // namespace zelmora
