/*
 * Lays out and draws one gift's card and passes its button presses to a weakly held delegate.
 * create() builds the subviews once and then applies the gift; setGift() can be called again when
 * the animation frames arrive, and swaps the placeholder for them. The message and the picture are
 * subviews, while the background, name, price and value are painted in draw(), so a change of gift
 * has to update both. The card type decides whether there is a button and where the painted texts
 * go.
 */
#include "Gift/GiftShowView.h"

#include "Gift/GiftShowViewDelegate.h"
#include "Modal/Gift.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/ActivityIndicatorView.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

namespace {

constexpr double kPicture = 190;

} // namespace

std::shared_ptr<GiftShowView> GiftShowView::create(kit::ui::Point origin, std::shared_ptr<Gift> gift,
    int giftShowViewType, std::weak_ptr<GiftShowViewDelegate> delegate)
{
    auto view = std::make_shared<GiftShowView>(origin, giftShowViewType);
    view->m_delegate = std::move(delegate);
    // build() hands out weak references to the view, which exist only once a shared_ptr owns it,
    // so this cannot move into the constructor. It also has to come before setGift(), which uses
    // the label, picture and spinner unchecked.
    view->build();
    view->setGift(std::move(gift));
    return view;
}

GiftShowView::GiftShowView(kit::ui::Point origin, int giftShowViewType)
    : View({ origin.x, origin.y, kWidth, kHeight })
    , m_giftShowViewType(giftShowViewType)
{
}

void GiftShowView::build()
{
    double width = bounds().width();
    setBackgroundColor(kit::ui::Color::clear());
    auto close = kit::ui::Button::create({ width - 45, 0, 35, 35 });
    close->setImage(kit::ui::Image::imageNamed("newGift_show_close"));
    close->setAccessibilityLabel(kit::localized("close"));
    // The handler holds the view weakly: the view owns the button and the button owns the handler,
    // so a strong reference would form a cycle and keep the card alive.
    close->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<GiftShowView>()] {
        if (auto self = weak.lock())
            self->closeAction();
    });
    addSubview(close);
    m_imageView = kit::ui::ImageView::create({ (width - kPicture) / 2, 10, kPicture, kPicture });
    m_imageView->setImage(kit::ui::Image::imageNamed("newGift_default_l"));
    addSubview(m_imageView);
    m_activity = kit::ui::ActivityIndicatorView::create(kit::ui::ActivityIndicatorViewStyle::Gray);
    m_activity->setHidesWhenStopped(true);
    // The spinner is a child of the picture, so its centre is in the picture's coordinates: 95, 95
    // for a side of 190.
    m_activity->setCenter({ kPicture / 2, kPicture / 2 });
    m_imageView->addSubview(m_activity);
    m_activity->startAnimating();
    m_giftSMLabel = kit::ui::Label::create({ (width - 220) / 2, 215, 220, 30 });
    m_giftSMLabel->setBackgroundColor(kit::ui::Color::clear());
    m_giftSMLabel->setFont(kit::ui::Font::systemFont(12));
    m_giftSMLabel->setTextColor(kit::ui::Color::rgb255(101, 101, 101));
    m_giftSMLabel->setTextAlignment(kit::ui::TextAlignment::Center);
    m_giftSMLabel->setNumberOfLines(0);
    addSubview(m_giftSMLabel);
    // Leaves m_sendButton null on this card type. Anything added below this point is missing from
    // a show-only card.
    if (m_giftShowViewType == kShowCard)
        return;
    m_sendButton = kit::ui::Button::create({ (width - 98) / 2, 278, 98, 33 });
    if (auto background = kit::ui::Image::imageNamed("newGift_pack_btn"))
        m_sendButton->setBackgroundImage(background->stretchableImageWithLeftCapWidth(20, 16));
    m_sendButton->setTitleColor(kit::ui::Color::whiteColor());
    m_sendButton->titleLabel()->setFont(kit::ui::Font::boldSystemFont(15));
    // Only kBuyCard gets the buy title; any other type that reaches this line is labelled as
    // sending.
    m_sendButton->setTitle(kit::localized(m_giftShowViewType == kBuyCard ? "tabbar_title_buy" : "gift_send"));
    m_sendButton->addTarget(kit::ui::ControlEvent::TouchUpInside, [weak = weakSelf<GiftShowView>()] {
        if (auto self = weak.lock())
            self->sendAction();
    });
    addSubview(m_sendButton);
}

void GiftShowView::setGift(std::shared_ptr<Gift> gift)
{
    m_gift = std::move(gift);
    m_giftSMLabel->setText(m_gift ? m_gift->sendmes : std::string());
    // Without frames the picture is left alone, so the placeholder stays and the spinner started
    // in build() keeps turning. The frames come from the Gift object, which the controller fills
    // before calling setGift() again.
    if (m_gift && !m_gift->imagesAry_l.empty()) {
        m_imageView->setImage(nullptr);
        m_imageView->setAnimationImages(m_gift->imagesAry_l);
        m_imageView->setAnimationDuration(m_gift->duration_l);
        m_imageView->startAnimating();
        m_activity->stopAnimating();
    }
    // The name, price and value are painted, not held in labels, so they change only with a
    // redraw.
    setNeedsDisplay();
}

void GiftShowView::closeAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->giftShowViewClose(*this);
}

void GiftShowView::sendAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->giftShowViewDone(*this, m_gift);
}

void GiftShowView::draw(kit::ui::DrawingContext& context)
{
    double width = bounds().width();
    if (auto background = kit::ui::Image::imageNamed("newGift_show_bg"))
        context.drawImage(background->stretchableImageWithLeftCapWidth(142, 6), bounds());
    if (!m_gift)
        return;
    bool showOnly = m_giftShowViewType == kShowCard;
    auto nameFont = kit::ui::Font::boldSystemFont(12);
    auto nameSize = kit::ui::TextMeasurer::sizeOfText(m_gift->name, nameFont);
    context.setFillColor(kit::ui::Color::rgb255(51, 51, 51));
    // The button covers 278 to 311 in height, so the name starts at 319 to clear it; a show-only
    // card has no button and moves it up to 290.
    context.drawText(m_gift->name, { (width - nameSize.width) / 2, showOnly ? 290.0 : 319.0 }, nameFont);

    auto lineFont = kit::ui::Font::boldSystemFont(11);
    // The localized text is itself the format string, so each translation needs a placeholder that
    // fits the type of value.
    std::string valueText = kit::format(kit::localized("gift_send_value").c_str(), m_gift->value);
    auto priceSize = kit::ui::TextMeasurer::sizeOfText(m_gift->price, lineFont);
    auto valueSize = kit::ui::TextMeasurer::sizeOfText(valueText, lineFont);
    double gap = showOnly ? 30 : 20;
    // Centres price, gap and value as one line. On a send card with a price 40 wide and a value 60
    // wide, x is (283 - 40 - 20 - 60) / 2 = 81.5 and the value starts at 141.5, which leaves 81.5
    // on the right as well.
    double x = (width - priceSize.width - gap - valueSize.width) / 2;
    double y = showOnly ? 320 : 338;
    context.setFillColor(kit::ui::Color::rgb255(71, 173, 105));
    context.drawText(m_gift->price, { x, y }, lineFont);
    context.setFillColor(kit::ui::Color::rgb255(223, 45, 108));
    context.drawText(valueText, { x + priceSize.width + gap, y }, lineFont);
}

} // namespace zelmora
