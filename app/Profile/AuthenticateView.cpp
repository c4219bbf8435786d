/*
 * Shows one kind of authentication: its picture, title, subtitle and a row of short texts in
 * boxes, with an upload button beneath. The button and its contents are subviews made once by
 * buildLayout; the rest is painted in draw from stored fields. setAuthType and setComfortString
 * fill those fields and ask for a redraw, so they can come in either order. Positions are written
 * for a screen 320 points wide and multiplied by scale(). A tap on the button is passed on to the
 * container.
 */
#include "Profile/AuthenticateView.h"

#include "Profile/AuthenticateViewController.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/media/Path.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"

#include <cmath>

namespace zelmora {

namespace {

using kit::ui::Color;

// What differs from kind to kind. The texts are keys for the localized strings and `image` is an
// image name; they point at literals, so a copy of the struct stays valid.
struct Look {
    const char* image;
    const char* title; // Nothing keeps the opener's title.
    Color titleColour;
    const char* subtitle;
    const char* hint;
    Color boxColour;
    Color boxTextColour;
};

Look lookFor(int type)
{
    switch (type) {
    case 2:
        return { "more_authProperty", "more_authProperty_title", Color::rgb255(188, 153, 97),
            "more_authProperty_subTitle", "more_authproperty_hint", Color::rgb255(241, 228, 207),
            Color::rgb255(143, 106, 48) };
    case 1:
        return { "more_authEdu", "more_authEdu_title", Color::rgb255(43, 181, 115), "more_authEdu_subTitle",
            "more_authEdu_hint", Color::rgb255(200, 246, 224), Color::rgb255(39, 147, 95) };
    case 0:
        return { "more_authIdentifty", "more_authIdentifty_title", Color::rgb255(255, 122, 123),
            "more_authIdentifty_subTitle2", "more_authIdentifty_hint", Color::rgb255(251, 219, 219),
            Color::rgb255(195, 109, 110) };
    // Kinds without a look of their own borrow the picture and colours of type 0, with a more
    // general subtitle and hint.
    default:
        return { "more_authIdentifty", nullptr, Color::rgb255(255, 122, 123), "more_authIdentifty_subTitle",
            "more_authupload_cer", Color::rgb255(251, 219, 219), Color::rgb255(195, 109, 110) };
    }
}

} // namespace

std::shared_ptr<AuthenticateView> AuthenticateView::initWithFrame(kit::ui::Rect frame)
{
    auto view = std::make_shared<AuthenticateView>(Private {}, frame);
    // Kept out of the constructor because the button's target refers weakly to this view, which
    // needs a shared owner to exist first.
    view->buildLayout();
    return view;
}

AuthenticateView::AuthenticateView(Private, kit::ui::Rect frame)
    : View(frame)
    , m_subtitleColor(Color::rgb255(136, 136, 136))
{
    setBackgroundColor(Color::whiteColor());
}

// On a screen 375 points wide this is about 1.17, so the 70-point picture is drawn about 82 points
// wide. It goes by the screen, not by the view's frame.
double AuthenticateView::scale()
{
    return kit::ui::Screen::mainScreen().bounds().width() / 320;
}

std::shared_ptr<kit::ui::Label> AuthenticateView::hintLabel(kit::ui::Rect frame, int tag) const
{
    auto label = kit::ui::Label::create(frame);
    label->setTag(tag);
    // At scale 1 the 16-point line gets size 13 and the 13-point line size 10.
    label->setFont(kit::ui::Font::systemFont(std::floor(frame.height() / 1.2))); // A font the line holds.
    label->setBackgroundColor(Color::clear());
    label->setTextColor(Color::grayColor());
    label->setTextAlignment(kit::ui::TextAlignment::Center);
    return label;
}

void AuthenticateView::buildLayout()
{
    const double k = scale();
    // At scale 1 the boxes of drawComfort end at 148 + 60 = 208, which leaves 24 points above the
    // button.
    m_uploadBtn = kit::ui::Button::create({ 0, 232 * k, 320 * k, 130 * k });
    m_uploadBtn->setAutoresizingMask(kit::ui::AutoresizingMask::FlexibleBottomMargin);
    m_uploadBtn->setImage(kit::ui::Image::imageNamed("more_auth_upload"));
    m_uploadBtn->setBackgroundColor(Color::rgb255(245, 245, 245));
    m_uploadBtn->addTarget(kit::ui::ControlEvent::TouchUpInside,
        kit::bindWeak(this, &AuthenticateView::uploadAuthenticatePhoto));
    m_uploadLable = hintLabel({ 0, 90 * k, 320 * k, 16 * k }, kUploadLabelTag);
    m_uploadSubLable = hintLabel({ 0, 113 * k, 320 * k, 13 * k }, kUploadSubLabelTag);
    // As large as the button and added last, so an image set here lies over the hints. With its
    // interaction off, taps still reach the button.
    m_uploadImageView = kit::ui::ImageView::create(kit::ui::Rect { 0, 0, 320 * k, 130 * k });
    m_uploadImageView->setContentMode(kit::ui::ContentMode::ScaleAspectFit);
    m_uploadImageView->setUserInteractionEnabled(false);
    m_uploadBtn->addSubview(m_uploadLable);
    m_uploadBtn->addSubview(m_uploadSubLable);
    m_uploadBtn->addSubview(m_uploadImageView);
    addSubview(m_uploadBtn);
}

void AuthenticateView::setComfortString(std::optional<std::string> comfortString)
{
    // "a#b#c" gives three boxes; no value removes the boxes.
    m_comforts = comfortString ? kit::text::split(*comfortString, "#") : std::vector<std::string>();
    setNeedsDisplay();
}

void AuthenticateView::setAuthType(int type)
{
    const Look look = lookFor(type);
    m_authImage = kit::ui::Image::imageNamed(look.image);
    // Types 0, 1 and 2 replace a title stored earlier; other types leave it as it is.
    if (look.title)
        m_authTitle = kit::localized(look.title);
    m_titleColor = look.titleColour;
    m_authSubtitle = kit::localized(look.subtitle);
    m_comfortBgColor = look.boxColour;
    m_comfortTitColor = look.boxTextColour;
    m_uploadLable->setText(kit::localized(look.hint));
    setNeedsDisplay();
}

void AuthenticateView::uploadAuthenticatePhoto()
{
    // The view does not own its container; once that is gone, a tap does nothing.
    if (auto container = m_container.lock())
        container->uploadAuthenticatePhoto();
}

void AuthenticateView::draw(kit::ui::DrawingContext& context)
{
    const double k = scale();
    const double width = 320 * k;
    // Centred on the 320-point width: 125 + 70 / 2 = 160.
    context.drawImage(m_authImage, { 125 * k, 7 * k, 70 * k, 70 * k });
    if (m_authTitle) {
        const auto font = kit::ui::Font::systemFont(15 * k);
        const auto size = kit::ui::TextMeasurer::sizeOfText(*m_authTitle, font);
        context.setFillColor(m_titleColor);
        // Measured first to centre it: at scale 1 a title 100 points wide starts at 110. A title
        // or subtitle that was never set is skipped.
        context.drawText(*m_authTitle, { (width - size.width) / 2, 90 * k }, font);
    }
    if (m_authSubtitle) {
        const auto font = kit::ui::Font::systemFont(12 * k);
        const auto size = kit::ui::TextMeasurer::sizeOfText(*m_authSubtitle, font);
        context.setFillColor(m_subtitleColor);
        context.drawText(*m_authSubtitle, { (width - size.width) / 2, 115 * k }, font);
    }
    for (size_t index = 0; index < m_comforts.size(); ++index)
        drawComfort(context, index, m_comforts[index]);
}

void AuthenticateView::drawComfort(kit::ui::DrawingContext& context, size_t index, const std::string& text) const
{
    const double k = scale();
    const double side = std::floor(60 * k);
    // At scale 1 the boxes start at 13, 88, 163 and 238, with 15 points between them; the fourth
    // ends at 298, inside the 320.
    const kit::ui::Rect box { 13 * k + 75 * k * double(index), 148 * k, side, side };
    context.setFillColor(m_comfortBgColor);
    context.fillPath(kit::ui::Path::roundedRect(box, 6 * k));
    context.setFillColor(m_comfortTitColor);
    // These offsets and the font size are plain points and do not grow with the screen. In a
    // 60-point box the text has 5 points free on either side and wraps within 38 points of height.
    context.drawText(text, { box.minX() + 5, box.minY() + 18, 50, 38 }, kit::ui::Font::systemFont(10),
        kit::ui::LineBreakMode::TruncatingMiddle, kit::ui::TextAlignment::Center);
}

} // namespace zelmora
