#pragma once

// The strip of one gift group in the gift account: the group's gifts as tiles of type 1 (with the
// count owned), 80 points apart, scrolling left and right. It always scrolls (its content is at
// least the screen width plus 2) and never rests exactly at either end, so a swipe always has room.
// Tiles on screen ask for their frames through `giftLoadHander` while the strip is at rest.

#include "Gift/GiftStoreViewDelegate.h"

#include "kit/ui/ScrollView.h"

#include <functional>
#include <memory>
#include <vector>

namespace zelmora {

class Gift;
class GiftAccountTableView;
class GiftType;

class GiftAccountTableViewDelegate {
public:
    virtual ~GiftAccountTableViewDelegate() = default;
    virtual void giftAccountCellViewTaped(GiftAccountTableView& strip, const std::shared_ptr<Gift>& gift) = 0;
};

class GiftAccountTableView final : public kit::ui::ScrollView,
                                   public kit::ui::ScrollViewDelegate,
                                   public GiftStoreViewDelegate {
public:
    static constexpr double kTileWidth = 80;
    static constexpr double kTileHeight = 95;
    static constexpr double kLead = 3;
    static constexpr int kFirstTileTag = 100;

    static std::shared_ptr<GiftAccountTableView> initWithArray(std::shared_ptr<GiftType> giftType, kit::ui::Rect frame);
    explicit GiftAccountTableView(kit::ui::Rect frame);

    // Shows the group's gifts again (the list is the group's own, not a copy).
    void reloadData();
    void loadImagesForOnscreenRows();
    // The tile showing the gift at `index`, when there is one.
    std::shared_ptr<class GiftStoreView> tileAt(size_t index);

    void giftStoreViewTaped(GiftStoreView& view, const std::shared_ptr<Gift>& gift) override;
    void scrollViewDidEndDecelerating(kit::ui::ScrollView&) override;
    void scrollViewDidEndDragging(kit::ui::ScrollView&, bool willDecelerate) override;

    const std::vector<std::shared_ptr<Gift>>& accountDataSource() const;
    const std::shared_ptr<GiftType>& currentGiftType() const { return m_currentGiftType; }
    void setCurrentGiftType(std::shared_ptr<GiftType> giftType) { m_currentGiftType = std::move(giftType); }
    void setGiftLoadHander(std::function<void(const std::shared_ptr<Gift>&)> handler)
    {
        m_giftLoadHander = std::move(handler);
    }
    void setTapDelegate(std::weak_ptr<GiftAccountTableViewDelegate> delegate) { m_tapDelegate = std::move(delegate); }

private:
    void keepAwayFromEnds();

    std::shared_ptr<GiftType> m_currentGiftType;
    std::function<void(const std::shared_ptr<Gift>&)> m_giftLoadHander;
    std::weak_ptr<GiftAccountTableViewDelegate> m_tapDelegate;
    std::vector<std::shared_ptr<GiftStoreView>> m_tiles;
};

} // namespace zelmora
