/*
 * Builds a gift tile's views once and then repaints them from whatever gift setGift is handed.
 * create() runs the constructor, build() and setGift() in that order, since setGift writes into
 * the views that build() makes. Later setGift calls reuse the same views, so the parts that depend
 * on the gift are set again on each call. A tap travels from the picture's recognizer through
 * tapAction to the delegate, if that is still alive.
 */
#include "Gift/GiftStoreView.h"

#include "Gift/GiftStoreViewDelegate.h"
#include "Modal/Gift.h"

#include "kit/foundation/Format.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/TapGestureRecognizer.h"

namespace zelmora {

namespace {

constexpr double kStorePicture = 60;
constexpr double kPictureTop = 8;
constexpr const char* kPlaceholder = "newGift_default";

std::shared_ptr<kit::ui::Label> smallLabel(kit::ui::Rect frame, kit::ui::Color color)
{
    auto label = kit::ui::Label::create(frame);
    label->setBackgroundColor(kit::ui::Color::clear());
    label->setFont(kit::ui::Font::systemFont(11));
    label->setTextColor(std::move(color));
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    return label;
}

} // namespace

std::shared_ptr<GiftStoreView> GiftStoreView::create(kit::ui::Rect frame, std::shared_ptr<Gift> gift,
    int giftStoreViewType)
{
    auto view = std::make_shared<GiftStoreView>(frame, giftStoreViewType);
    view->build();
    view->setGift(std::move(gift));
    return view;
}

GiftStoreView::GiftStoreView(kit::ui::Rect frame, int giftStoreViewType)
    : View(frame)
    , m_giftStoreViewType(giftStoreViewType)
{
}

void GiftStoreView::build()
{
    double width = bounds().width();
    setBackgroundColor(m_giftStoreViewType == kCategoryTile ? kit::ui::Color::whiteColor() : kit::ui::Color::clear());
    // Centres the 60-point picture: a tile 80 wide puts it at x = (80 - 60) / 2 = 10.
    m_imageView = kit::ui::ImageView::create(
        { (width - kStorePicture) / 2, kPictureTop, kStorePicture, kStorePicture });
    m_imageView->setImage(kit::ui::Image::imageNamed(kPlaceholder));
    m_imageView->setUserInteractionEnabled(true);
    // The tile owns the picture, which owns the recognizer and its closure; a strong capture of
    // the tile would close that ring and keep it alive.
    m_imageView->addGestureRecognizer(
        kit::ui::TapGestureRecognizer::create([weak = weakSelf<GiftStoreView>()](kit::ui::GestureRecognizer&) {
            if (auto self = weak.lock())
                self->tapAction();
        }));
    addSubview(m_imageView);
    if (m_giftStoreViewType == kDetailedTile) {
        m_imageView->layer().setBorderWidth(0.5);
        m_imageView->layer().setBorderColor(kit::ui::Color::rgb255(237, 237, 237));
        // Made for detailed tiles alone, so the pointer stays null on the others, and
        // setSelectStatus has to check it.
        m_selectImageView = kit::ui::ImageView::create(m_imageView->bounds());
        m_selectImageView->setImage(kit::ui::Image::imageNamed("newGift_pack_s"));
        m_selectImageView->setHidden(true);
        m_imageView->addSubview(m_selectImageView);
    }
    m_label = smallLabel({ 0, 73, width, 20 }, kit::ui::Color::rgb255(100, 100, 100));
    addSubview(m_label);
    m_amountLabel = smallLabel({ 0, 85, width, 20 }, kit::ui::Color::rgb255(7, 160, 57));
    addSubview(m_amountLabel);
    if (m_giftStoreViewType == kDetailedTile) {
        // An opaque tag of a deep orange: white on it reads (4.6:1) over any gift picture, where a
        // half-transparent tag left pale text on pale orange.
        m_priceLabel = smallLabel({}, kit::ui::Color::whiteColor());
        m_priceLabel->setBackgroundColor(kit::ui::Color::rgb255(196, 80, 0));
        m_imageView->addSubview(m_priceLabel);
    }
}

void GiftStoreView::setGift(std::shared_ptr<Gift> gift)
{
    m_gift = std::move(gift);
    // A null gift is drawn as a default-made Gift, which spares the lines below a null check;
    // m_gift stays null and is what a tap then reports.
    const Gift empty;
    const Gift& shown = m_gift ? *m_gift : empty;
    m_label->setText(shown.name);
    m_imageView->setAccessibilityLabel(shown.name);
    bool counted = m_giftStoreViewType == kDetailedTile && shown.amount != 0;
    m_amountLabel->setText(counted ? kit::format("x%d", shown.amount) : std::string());
    if (m_giftStoreViewType == kDetailedTile) {
        // The tag follows its text: a price measuring 30 by 13 gets a tag of 38 by 15.
        auto size = kit::ui::TextMeasurer::sizeOfText(shown.price, m_priceLabel->font());
        m_priceLabel->setText(shown.price);
        // Room around the price, so that the tag's orange, not the gift, lies around its letters.
        m_priceLabel->setFrame({ 0, 0, size.width + 8, size.height + 2 });
        m_selectImageView->setHidden(!shown.selected);
    }
    // The last gift's animation has to go first, or a gift without frames would be shown with the
    // old one's pictures instead of the placeholder.
    m_imageView->stopAnimating();
    m_imageView->setAnimationImages({});
    m_imageView->setImage(kit::ui::Image::imageNamed(kPlaceholder));
    if (!shown.imagesAry.empty()) {
        m_imageView->setImage(nullptr);
        m_imageView->setAnimationImages(shown.imagesAry);
        m_imageView->setAnimationDuration(shown.duration);
        m_imageView->startAnimating();
    }
}

// Moves the mark alone, going by the gift passed in rather than m_gift, and leaves a running
// animation untouched. Tiles without a mark ignore the call.
void GiftStoreView::setSelectStatus(const Gift& gift)
{
    if (m_selectImageView)
        m_selectImageView->setHidden(!gift.selected);
}

void GiftStoreView::tapAction()
{
    if (auto delegate = m_delegate.lock())
        delegate->giftStoreViewTaped(*this, m_gift);
}

} // namespace zelmora
