/*
 * Lays out the offered products and two buttons by fixed arithmetic and turns each tap into one
 * delegate call carrying a gift, or null, and an outcome. The panel is made through create(),
 * because build() hands out shared and weak pointers to it, which cannot be had inside the
 * constructor. Each tile's tag encodes its index in m_giftsAry, and reDisplayGiftStoreView()
 * relies on that to find the tile again when its pictures arrive.
 */
#include "Gift/GiftInterceptView.h"

#include "Gift/GiftInterceptViewDelegate.h"
#include "Gift/GiftStoreView.h"
#include "Handoff/GiftIntercept.h"
#include "Modal/Gift.h"
#include "Modal/GiftType.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

namespace zelmora {

namespace {

constexpr int kPerRow = 3;
constexpr double kGiftInterceptRowHeight = 106;
constexpr double kTop = 20;
constexpr double kCancelHeight = 54;
constexpr double kGiftInterceptTileWidth = 80;
constexpr double kTileHeight = 105;

} // namespace

std::shared_ptr<GiftInterceptView> GiftInterceptView::create(kit::ui::Rect frame,
    std::vector<std::shared_ptr<Gift>> giftsAry, std::weak_ptr<GiftInterceptViewDelegate> delegate)
{
    auto view = std::make_shared<GiftInterceptView>(frame, std::move(giftsAry));
    view->m_delegate = std::move(delegate);
    view->build();
    return view;
}

// The height in `frame` is ignored. The base is initialised before m_giftsAry, so the size is read
// before the vector is moved from.
GiftInterceptView::GiftInterceptView(kit::ui::Rect frame, std::vector<std::shared_ptr<Gift>> giftsAry)
    : View({ frame.origin.x, frame.origin.y, frame.width(), heightFor(giftsAry.size()) })
    , m_giftsAry(std::move(giftsAry))
{
}

double GiftInterceptView::heightFor(size_t giftCount)
{
    // The division is done on integers: 2 products give 1 row and a height of 180, while 3 give 2
    // rows and 286, the second row holding just the store button.
    double rows = double(giftCount / kPerRow + 1);
    return rows * kGiftInterceptRowHeight + kTop + kCancelHeight;
}

void GiftInterceptView::build()
{
    double width = bounds().width();
    double height = bounds().height();
    setBackgroundColor(kit::ui::Color::whiteColor());
    // 288 is three tiles of 80 plus a margin of 24 on both sides; what remains is split into two
    // gaps. At width 320 the gap is 16 and the tiles start at 24, 120 and 216. A width below 288
    // makes the gap negative and the tiles overlap.
    float half = float(width - 288) / 2;
    // The loop runs one place past the last product. That turn adds the store button and breaks
    // before m_giftsAry is indexed; with no products it is the first turn.
    for (size_t place = 0; place <= m_giftsAry.size(); ++place) {
        double x = 24 + double(place % kPerRow) * (double(half) + kGiftInterceptTileWidth);
        double y = kTop + double(place / kPerRow) * kGiftInterceptRowHeight;
        if (place == m_giftsAry.size()) {
            auto store = kit::ui::Button::create({ x + 11, y + 8, 60, 60 });
            store->setBackgroundImage(kit::ui::Image::imageNamed("newGift_store_icon"));
            store->setAccessibilityLabel(kit::localized("more_gift_store"));
            // The panel owns the button, so a strong capture here would keep the panel alive
            // through its own subview.
            store->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<GiftInterceptView>()] {
                if (auto self = weak.lock())
                    self->buttonAction();
            });
            addSubview(store);
            break;
        }
        auto tile = GiftStoreView::create({ x, y, kGiftInterceptTileWidth, kTileHeight }, m_giftsAry[place],
            GiftStoreView::kDetailedTile);
        tile->setTag(kFirstTileTag + int(place));
        tile->setDelegate(std::static_pointer_cast<GiftStoreViewDelegate>(sharedSelf<GiftInterceptView>()));
        tile->setAutoresizingMask(
            kit::ui::AutoresizingMask::FlexibleLeftMargin | kit::ui::AutoresizingMask::FlexibleRightMargin);
        addSubview(tile);
    }
    // The rows end where this button begins: at height 286 both meet at 232.
    auto cancel = kit::ui::Button::create({ 0, height - kCancelHeight, width, kCancelHeight });
    cancel->setBackgroundColor(kit::ui::Color::rgb255(235, 235, 235));
    cancel->setTitle(kit::localized("cancel"));
    cancel->titleLabel()->setFont(kit::ui::Font::boldSystemFont(16));
    cancel->setTitleColor(kit::ui::Color::rgb255(6, 118, 255));
    cancel->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<GiftInterceptView>()] {
        if (auto self = weak.lock())
            self->cancelAction();
    });
    addSubview(cancel);
}

void GiftInterceptView::report(const std::shared_ptr<Gift>& gift, int outcome)
{
    if (auto delegate = m_delegate.lock())
        delegate->giftInterceptViewTaped(*this, gift, outcome);
}

void GiftInterceptView::buttonAction()
{
    report(nullptr, GiftIntercept::kGiftStore);
}

void GiftInterceptView::cancelAction()
{
    report(nullptr, GiftIntercept::kCancelled);
}

void GiftInterceptView::giftStoreViewTaped(GiftStoreView&, const std::shared_ptr<Gift>& gift)
{
    // A null gift counts as kOtherProduct.
    bool single = gift && gift->protype == GiftType::kSingle;
    report(gift, single ? GiftIntercept::kProduct : GiftIntercept::kOtherProduct);
}

void GiftInterceptView::reDisplayGiftStoreView(const std::shared_ptr<Gift>& gift, size_t index)
{
    // An index without a tile finds no GiftStoreView and is ignored.
    if (auto tile = std::dynamic_pointer_cast<GiftStoreView>(viewWithTag(kFirstTileTag + int(index))))
        tile->setGift(gift);
}

} // namespace zelmora
