/*
 * Draws a pack's count, value, price and preview line straight into its own context and adds one
 * real subview, the buy button. The factory stores the buy callback before it builds the button,
 * whose tap runs that callback. The pack's Gift is shared with the page and read at each draw, so
 * a changed price shows only after a redraw.
 */
#include "Gift/GiftPackHeaderView.h"

#include "Common/ShareData.h"
#include "Modal/Gift.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"

namespace zelmora {

std::shared_ptr<GiftPackHeaderView> GiftPackHeaderView::create(kit::ui::Rect frame, int packCount, uint32_t sendUid,
    std::shared_ptr<Gift> gift, double height, std::function<void()> buy)
{
    auto view = std::make_shared<GiftPackHeaderView>(frame, packCount, sendUid, std::move(gift), height);
    view->m_buy = std::move(buy);
    // build() takes a weak pointer to the view, so it has to wait until make_shared has finished.
    view->build();
    return view;
}

GiftPackHeaderView::GiftPackHeaderView(kit::ui::Rect frame, int packCount, uint32_t sendUid, std::shared_ptr<Gift> gift,
    double height)
    : View(frame)
    , m_packCount(packCount)
    , m_sendUid(sendUid)
    , m_gift(std::move(gift))
    , m_height(height)
{
}

std::string GiftPackHeaderView::buttonTitle(uint32_t sendUid, const std::string& ownSex)
{
    if (sendUid == 0)
        return kit::localized("gift_pack_buy");
    // A sex of "m" gives the key "gift_send_m", so each value of sex needs a localized string of
    // its own.
    return kit::localized(kit::format("gift_send_%@", ownSex));
}

void GiftPackHeaderView::build()
{
    // The page lays this view over the background picture and the description label, and an opaque
    // colour would hide both.
    setBackgroundColor(kit::ui::Color::clear());
    m_button = kit::ui::Button::create({ bounds().width() - 103, 15, 88, 33 });
    if (auto background = kit::ui::Image::imageNamed("newGift_pack_btn"))
        m_button->setBackgroundImage(background->stretchableImageWithLeftCapWidth(20, 16));
    m_button->setTitleColor(kit::ui::Color::whiteColor());
    m_button->titleLabel()->setFont(kit::ui::Font::boldSystemFont(16));
    auto member = ShareData::sharedInstance().curUserInfo();
    m_button->setTitle(buttonTitle(m_sendUid, member ? member->sex : std::string("m")));
    // The button belongs to this view, so a strong capture would keep both alive for good.
    m_button->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<GiftPackHeaderView>()] {
        if (auto self = weak.lock())
            self->buttonAction();
    });
    addSubview(m_button);
}

void GiftPackHeaderView::setPackCount(int count)
{
    m_packCount = count;
    setNeedsDisplay();
}

void GiftPackHeaderView::buttonAction()
{
    if (m_buy)
        m_buy();
}

void GiftPackHeaderView::draw(kit::ui::DrawingContext& context)
{
    auto font = kit::ui::Font::systemFont(14);
    context.setFillColor(kit::ui::Color::rgb255(51, 51, 51));
    auto count = kit::format(kit::localized("gift_pack_count").c_str(), m_packCount);
    auto drawn = context.drawText(count, { 20, 15 }, font);
    int value = m_gift ? m_gift->value : 0;
    // The value line starts one point under the measured count: a count 17 high puts it at y = 33.
    context.drawText(kit::format(kit::localized("gift_pack_value").c_str(), value), { 20, 15 + drawn.height + 1 },
        font);
    context.setFillColor(kit::ui::Color::rgb255(243, 0, 0));
    context.drawText(kit::format(kit::localized("gift_pack_price").c_str(), m_gift ? m_gift->price : std::string()),
        { 120, 15 }, font);
    // For a description 40 high m_height is 56, so the preview line sits at y = 158 in a header of
    // 187.
    context.drawImageAtPoint(kit::ui::Image::imageNamed("newGift_pack_icon"), { 15, m_height + 102 });
    context.setFillColor(kit::ui::Color::rgb255(51, 51, 51));
    context.drawText(kit::localized("gift_pack_preview"), { 44, m_height + 102 }, kit::ui::Font::systemFont(16));
}

} // namespace zelmora
