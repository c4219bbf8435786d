/*
 * Draws the found member's card by hand, with a button and an arrow as its only subviews. The
 * owner hands over a member through setCurUser, which stores the avatar and asks for a redraw;
 * draw() then works only from the stored member and image. The owner also attaches the tap
 * handler, through userInfoBtn().
 */
#include "Square/SquareShakeUserInfoView.h"

#include "Common/ShareData.h"
#include "Modal/DeviceInfo.h"
#include "Modal/UserInfo.h"

#include "kit/media/Image.h"
#include "kit/media/ImageContext.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"

namespace zelmora {

namespace {

constexpr int kQuickDescriptionLayout = 4; // Age, height and the whole location.
constexpr double kNameFontSize = 16;
constexpr double kDistanceFontSize = 14;

} // namespace

std::shared_ptr<SquareShakeUserInfoView> SquareShakeUserInfoView::initWithFrame(kit::ui::Rect frame)
{
    // The subviews are added in build(), not in the constructor, so a card made through the public
    // constructor alone has no button and userInfoBtn() returns null.
    auto view = std::make_shared<SquareShakeUserInfoView>(frame);
    view->build();
    return view;
}

SquareShakeUserInfoView::SquareShakeUserInfoView(kit::ui::Rect frame)
    : kit::ui::View(frame)
{
    setBackgroundColor(kit::ui::Color::clear());
}

void SquareShakeUserInfoView::build()
{
    m_userInfoBtn = kit::ui::Button::create({ 0, 0, kCardWidth, kCardHeight });
    m_userInfoBtn->setBackgroundColor(kit::ui::Color::clear());
    addSubview(m_userInfoBtn);
    auto arrow = kit::ui::ImageView::create(kit::ui::Image::imageNamed("more_arrow"));
    arrow->setFrame({ 300, 31, 10, 14 });
    addSubview(arrow);
}

void SquareShakeUserInfoView::setCurUser(std::shared_ptr<UserInfo> user)
{
    m_curUser = std::move(user);
    // The card keeps its own pointer to the avatar as it is at this moment. An image that reaches
    // the member later shows only after setCurUser or setAvatarImage is called again. A null
    // member clears the picture too.
    setAvatarImage(m_curUser ? m_curUser->avatarImage : nullptr);
}

void SquareShakeUserInfoView::setAvatarImage(std::shared_ptr<kit::ui::Image> image)
{
    m_avatarImage = std::move(image);
    setNeedsDisplay();
}

void SquareShakeUserInfoView::draw(kit::ui::DrawingContext& context)
{
    const kit::ui::Rect photoRect { 26, 10, 62, 76 };
    auto frame = kit::ui::Image::imageNamed("myPhoto_Bg");
    // The avatar is painted after the frame and covers it where they overlap. Without an avatar
    // the frame alone marks the place.
    if (m_avatarImage) {
        kit::ui::ImageContext composed({ 124, 152 }, false, 0);
        if (frame)
            composed.drawImage(*frame, photoRect);
        composed.drawImage(*m_avatarImage, { 29, 12, 62, 76 });
        context.drawImage(composed.image(), photoRect);
    } else if (frame) {
        context.drawImage(frame, photoRect);
    }
    if (!m_curUser)
        return;
    context.setFillColor(kit::ui::Color::black());
    context.drawText(m_curUser->quickDesFor(kQuickDescriptionLayout), { 85, 12 },
        kit::ui::Font::systemFont(kNameFontSize));
    // The pin and the distance need the device's position. They come last because this return
    // skips whatever follows it, so drawing that doesn't depend on the position belongs above.
    if (!ShareData::sharedInstance().deviceInfo()->locationed)
        return;
    context.drawImage(kit::ui::Image::imageNamed("userinfo_location_online.png"), { 80, 36, 18, 18 });
    context.drawText(m_curUser->distanceDesc(), { 95, 36 }, kit::ui::Font::systemFont(kDistanceFontSize));
}

} // namespace zelmora
