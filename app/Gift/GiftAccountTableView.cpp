/*
 * Lays out one gift group as a row of tiles and keeps one tile per gift, matched by index.
 * reloadData brings tiles, content width and resting position in line with the group; the scroll
 * callbacks then correct the position and ask for missing frames whenever movement ends. Taps on
 * tiles are passed to a weakly held delegate together with the strip.
 */
#include "Gift/GiftAccountTableView.h"

#include "Gift/GiftStoreView.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"

#include "kit/ui/Screen.h"

#include <algorithm>

namespace zelmora {

std::shared_ptr<GiftAccountTableView> GiftAccountTableView::initWithArray(std::shared_ptr<GiftType> giftType,
    kit::ui::Rect frame)
{
    auto strip = std::make_shared<GiftAccountTableView>(frame);
    strip->setShowsHorizontalScrollIndicator(false);
    strip->setShowsVerticalScrollIndicator(false);
    strip->setDelegate(
        std::static_pointer_cast<kit::ui::ScrollViewDelegate>(strip->sharedSelf<GiftAccountTableView>()));
    strip->m_currentGiftType = std::move(giftType);
    // No load handler is set yet, so this builds the tiles without asking for frames; the owner
    // has to reload after setting one.
    strip->reloadData();
    return strip;
}

GiftAccountTableView::GiftAccountTableView(kit::ui::Rect frame)
    : ScrollView(frame)
{
}

const std::vector<std::shared_ptr<Gift>>& GiftAccountTableView::accountDataSource() const
{
    static const std::vector<std::shared_ptr<Gift>> none;
    return m_currentGiftType ? m_currentGiftType->giftsArray : none;
}

void GiftAccountTableView::reloadData()
{
    const auto& gifts = accountDataSource();
    for (size_t index = 0; index < gifts.size(); ++index) {
        // Existing tiles are refilled in place; new ones are made only past the end. Tile 0 starts
        // at x = 3 and tile 2 at 163.
        if (index < m_tiles.size()) {
            m_tiles[index]->setGift(gifts[index]);
            m_tiles[index]->setHidden(false);
            continue;
        }
        auto tile = GiftStoreView::create({ kLead + double(index) * kTileWidth, 0, kTileWidth, kTileHeight },
            gifts[index], GiftStoreView::kDetailedTile);
        tile->setTag(kFirstTileTag + int(index));
        tile->setDelegate(std::static_pointer_cast<GiftStoreViewDelegate>(sharedSelf<GiftAccountTableView>()));
        addSubview(tile);
        m_tiles.push_back(std::move(tile));
    }
    while (m_tiles.size() > gifts.size()) {
        m_tiles.back()->removeFromSuperview();
        m_tiles.pop_back();
    }
    double visible = kit::ui::Screen::mainScreen().bounds().width();
    double length = kLead + double(gifts.size()) * kTileWidth;
    // The extra 2 points leave a resting place between the ends. On a 320-point screen and strip,
    // two gifts need 163 points but get 322, so offsets run from 0 to 2 and 1 is neither end.
    setContentSize({ std::max(length, visible + 2), bounds().height() });
    keepAwayFromEnds();
    if (!isDragging() && !isDecelerating())
        loadImagesForOnscreenRows();
}

std::shared_ptr<GiftStoreView> GiftAccountTableView::tileAt(size_t index)
{
    return index < m_tiles.size() ? m_tiles[index] : nullptr;
}

void GiftAccountTableView::loadImagesForOnscreenRows()
{
    if (!m_giftLoadHander)
        return;
    const auto& gifts = accountDataSource();
    double left = contentOffset().x;
    double right = left + bounds().width();
    for (size_t index = 0; index < gifts.size(); ++index) {
        double x = kLead + double(index) * kTileWidth;
        // A tile counts as soon as part of it shows. With a 320-point strip at offset 1, the tile
        // at 243 asks and the one at 323 does not. Gifts that already have frames are skipped.
        if (x + kTileWidth > left && x < right && gifts[index]->imagesAry.empty())
            m_giftLoadHander(gifts[index]);
    }
}

void GiftAccountTableView::keepAwayFromEnds()
{
    auto offset = contentOffset();
    double far = contentSize().width - bounds().width();
    if (offset.x == 0)
        setContentOffset({ 1, offset.y });
    else if (offset.x == far)
        setContentOffset({ far - 1, offset.y });
}

void GiftAccountTableView::giftStoreViewTaped(GiftStoreView&, const std::shared_ptr<Gift>& gift)
{
    if (auto delegate = m_tapDelegate.lock())
        delegate->giftAccountCellViewTaped(*this, gift);
}

void GiftAccountTableView::scrollViewDidEndDecelerating(kit::ui::ScrollView&)
{
    keepAwayFromEnds();
    loadImagesForOnscreenRows();
}

void GiftAccountTableView::scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate)
{
    // While the strip still glides, the work waits for scrollViewDidEndDecelerating.
    if (willDecelerate)
        return;
    keepAwayFromEnds();
    loadImagesForOnscreenRows();
}

} // namespace zelmora
