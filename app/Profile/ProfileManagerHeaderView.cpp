/*
 * Lays out a profile header from two kinds of content: the photo button, bar and percentage label
 * are subviews made once in createSubviews, while the background, avatar and texts are painted by
 * draw(). The setters for the member and the avatar store their value and ask for a redraw;
 * setCompleteProcess writes straight to the subviews. Both halves rely on fixed coordinates, so
 * moving the caption or the photo in draw() means moving its counterpart in createSubviews too.
 */
#include "Profile/ProfileManagerHeaderView.h"

#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"
#include "kit/ui/ProgressView.h"

#include <cmath>

namespace zelmora {

namespace {

using kit::ui::Color;

constexpr uint32_t kProfileManagerHeaderMemberNumberBase = 1000000;
constexpr double kCaptionWidth = 100;
const Color kBarColour = Color::rgb255(255, 128, 160);

// The caption "profile_complete" at 12 points, shrunk to no less than 10 to fit its 100 points.
kit::ui::Font captionFont()
{
    auto text = kit::localized("profile_complete");
    return kit::ui::Font::systemFont(
        kit::ui::TextMeasurer::fittingFontSize(text, kit::ui::Font::systemFont(12), kCaptionWidth, 10));
}

} // namespace

std::shared_ptr<ProfileManagerHeaderView> ProfileManagerHeaderView::initWithFrame(kit::ui::Rect frame)
{
    auto header = std::make_shared<ProfileManagerHeaderView>(Private {}, frame);
    header->createSubviews();
    return header;
}

ProfileManagerHeaderView::ProfileManagerHeaderView(Private, kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}

void ProfileManagerHeaderView::createSubviews()
{
    m_photoBtn = kit::ui::Button::create({ 10, 6, 60, 73 });
    addSubview(m_photoBtn);
    // Measured with the font draw() uses for the caption, so the bar starts 5 points after the
    // text (85 + width against 80). Its right end stays at 275: a 60-point caption gives x = 145
    // and width 130, a 100-point one x = 185 and width 90.
    double captionWidth =
        std::min(kCaptionWidth, kit::ui::TextMeasurer::widthOfText(kit::localized("profile_complete"), captionFont()));
    m_processView = kit::ui::ProgressView::create();
    // floor drops the fraction before the comparison, so 993.5 still gives 65 and 994 gives 69.
    double barTop = std::floor(kit::ui::foundationVersionNumber()) > 993 ? 69 : 65;
    m_processView->setFrame({ 85 + captionWidth, barTop, 190 - captionWidth, 10 });
    m_processView->setProgressTintColor(kBarColour);
    addSubview(m_processView);
    m_processLabel = kit::ui::Label::create({ 280, 62, 30, 16 });
    m_processLabel->setBackgroundColor(Color::clear());
    m_processLabel->setFont(kit::ui::Font::systemFont(10));
    m_processLabel->setAdjustsFontSizeToFitWidth(true);
    m_processLabel->setMinimumFontSize(8);
    m_processLabel->setTextColor(kBarColour);
    addSubview(m_processLabel);
}

void ProfileManagerHeaderView::setCompleteProcess(float process)
{
    m_processView->setProgress(process);
    m_processLabel->setText(kit::format("%d%%", int(process * 100)));
}

void ProfileManagerHeaderView::setCurUser(std::shared_ptr<UserInfo> user)
{
    m_curUser = std::move(user);
    // Replaces an image set earlier through setAvatarImage, even with null, in which case draw()
    // falls back to a placeholder.
    m_avatarImage = m_curUser ? m_curUser->avatarImage : nullptr;
    setNeedsDisplay();
}

void ProfileManagerHeaderView::setAvatarImage(std::shared_ptr<kit::ui::Image> image)
{
    m_avatarImage = std::move(image);
    setNeedsDisplay();
}

void ProfileManagerHeaderView::draw(kit::ui::DrawingContext& context)
{
    if (auto background = kit::ui::Image::imageNamed("userinfo_head_bg"))
        context.drawImage(background->stretchableImageWithLeftCapWidth(10, 10), bounds());
    context.drawImage(kit::ui::Image::imageNamed("photo_bg_120"), { 10, 6, 60, 73 });
    bool hasAvatar = m_curUser && m_curUser->hasAvatar;
    // A member whose avatar exists but is not loaded gets the loading picture; a member without
    // one, or no member, gets the add-photo picture.
    auto avatar = m_avatarImage ? m_avatarImage
                                : kit::ui::Image::imageNamed(hasAvatar ? "image_loading_l" : "add-photo");
    if (avatar)
        context.drawImageAtPoint(rvk_imageByResizingToSize(avatar, { 56, 69 }, true, true), { 12, 8 });
    if (!m_curUser)
        return;
    context.setFillColor(Color::rgb255(64, 64, 64));
    // The number shown is the uid plus the base, so uid 42 appears as 1000042.
    context.drawText(kit::format(kit::localized("profile_nickname_number").c_str(), m_curUser->nickName,
                         m_curUser->uid + kProfileManagerHeaderMemberNumberBase),
        kit::ui::Rect { 80, 7, 240, 21 }, kit::ui::Font::boldSystemFont(17), kit::ui::LineBreakMode::TruncatingTail);
    context.setFillColor(Color::rgb255(153, 153, 153));
    // Two lines: drawn at a point, the text would run on one line, its break dropped.
    context.drawText(kit::format("%@\n%@", m_curUser->quickDesFor(5), m_curUser->quickDesFor(6)),
        kit::ui::Rect { 80, 29, 240, 38 }, kit::ui::Font::systemFont(12), kit::ui::LineBreakMode::WordWrap);
    context.setFillColor(Color::rgb255(84, 84, 84));
    context.drawText(kit::localized("profile_complete"), { 80, 62 }, kCaptionWidth, captionFont(),
        kit::ui::LineBreakMode::TruncatingTail);
}

} // namespace zelmora
