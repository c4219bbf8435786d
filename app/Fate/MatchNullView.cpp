/*
 * Builds the empty state once and later swaps only its picture. Instances have to come from
 * create, because buildSubviews makes the picture view that freshBgImageView writes to. The first
 * picture is the women's whoever is signed in; it follows the member only after freshBgImageView.
 */
#include "Fate/MatchNullView.h"

#include "Common/ShareData.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<MatchNullView> MatchNullView::create(Rect frame)
{
    auto empty = std::make_shared<MatchNullView>(Private {}, frame);
    empty->buildSubviews();
    return empty;
}

MatchNullView::MatchNullView(Private, Rect frame)
    : View(frame)
{
}

void MatchNullView::buildSubviews()
{
    const Rect frame = bounds();
    const double scale = Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad ? 2.5 : 1;
    // Centres a 320-point column. The scale applies to the picture and the vertical positions, not
    // to the label and button sizes: a tablet 768 wide gives left 224, the hint at (244, 695) and
    // the button at (351, 800).
    const double left = (frame.width() - 320) / 2;
    setBackgroundColor(Color::rgb255(19, 19, 19));
    m_bgImageView = ImageView::create({ 0, 0, 320 * scale, 411 * scale });
    m_bgImageView->setImage(Image::imageNamed("match_bg_women"));
    addSubview(m_bgImageView);

    auto hintLabel = Label::create({ left + 20, 278 * scale, 280, 37 });
    hintLabel->setText(kit::localized("match_load_mathuser_err"));
    hintLabel->setTextAlignment(TextAlignment::Center);
    hintLabel->setNumberOfLines(0);
    hintLabel->setFont(Font::systemFont(14));
    hintLabel->setTextColor(Color::rgb255(177, 177, 177));
    hintLabel->setBackgroundColor(Color::clear());
    addSubview(hintLabel);

    m_btn = Button::buttonWithType(ButtonType::Custom);
    m_btn->setFrame({ left + 127, 320 * scale, 65, 30 });
    m_btn->setBackgroundImage(Image::imageNamed("btn_gray"));
    m_btn->setTitle(kit::localized("refresh"));
    m_btn->titleLabel()->setFont(Font::systemFont(15));
    m_btn->setTitleColor(Color::rgb255(208, 208, 208));
    addSubview(m_btn);
}

const char* MatchNullView::pictureForSignedInMember()
{
    auto member = ShareData::sharedInstance().curUserInfo();
    // The null test comes first because isMan is called through the pointer.
    return !member || member->isMan() ? "match_bg_women" : "match_bg_man";
}

void MatchNullView::freshBgImageView()
{
    m_bgImageView->setImage(Image::imageNamed(pictureForSignedInMember()));
}

} // namespace zelmora
