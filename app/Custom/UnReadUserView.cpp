/*
 * Paints a conversation row straight from the member's fields, without subviews. The setters store
 * their value and ask for a redraw; draw() then paints avatar, nickname, badge, time and preview
 * in that order. The order matters: the nickname's drawn width places the badge, and the fill
 * colour set after the badge serves both the time and the preview.
 */
#include "Custom/UnReadUserView.h"

#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::LineBreakMode;
using kit::ui::Rect;

namespace {

constexpr uint32_t kVoiceMessage = 1;
constexpr uint32_t kPictureMessage = 6;
constexpr uint32_t kGiftMessage = 1000;

const Rect kFixedEntryAvatar { 10, 18, 50, 50 };
const Rect kMemberAvatar { 10, 12, 50, 62 };
// The avatars end at 10 + 50 = 60, so the text column starts 12 points to their right.
constexpr double kUnReadUserTextLeft = 72;
constexpr double kUnReadUserNameTop = 15;
constexpr double kUnReadUserNameWidth = 150;
constexpr double kUnReadUserNameMinimumSize = 16;
constexpr double kBadgeGap = 5;
constexpr double kBadgeSide = 16;
constexpr double kPreviewTop = 45;
constexpr double kIconSide = 21;
constexpr double kPreviewMeasureWidth = 250;
constexpr double kPreviewMinimumSize = 12;

Font unreadNameFont()
{
    return Font::boldSystemFont(17);
}
Font previewFont()
{
    return Font::systemFont(15);
}
Font smallFont()
{
    return Font::systemFont(12);
}

} // namespace

// The null icon of the default case is what tells drawPreview() to stop after the text. The icon
// names are string literals, so the returned pointer stays valid.
UnReadUserView::Preview UnReadUserView::previewFor(uint32_t msgType, const std::string& mostRecentMessage)
{
    switch (msgType) {
    case kVoiceMessage:
        return { kit::localized("unread_preview_voice"), "play_btn_s" };
    case kPictureMessage:
        return { kit::localized("unread_preview_picture"), "chat_image_s" };
    case kGiftMessage:
        return { kit::localized("unread_preview_gift"), "chat_gift_sm" };
    default:
        return { mostRecentMessage, nullptr };
    }
}

std::shared_ptr<UnReadUserView> UnReadUserView::initWithFrame(Rect frame)
{
    return std::make_shared<UnReadUserView>(Private {}, frame);
}

UnReadUserView::UnReadUserView(Private, Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}

void UnReadUserView::setUser(std::shared_ptr<UserInfo> user)
{
    m_user = std::move(user);
    setNeedsDisplay();
}

void UnReadUserView::setHighlighted(bool highlighted)
{
    // Repeated calls with the same value cost no redraw.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UnReadUserView::draw(kit::ui::DrawingContext& context)
{
    // The drawing helpers use m_user unchecked and rely on this test.
    if (!m_user)
        return;
    drawAvatar(context);
    double nameWidth = drawNickname(context);
    drawBadge(context, nameWidth);
    // Has to follow drawBadge(), which leaves the fill colour white. drawPreview() sets no colour
    // of its own and takes this one.
    context.setFillColor(m_highlighted ? Color::lightGrayColor() : Color::white(0.396));
    // A conversation without a message yet has no time to show.
    if (m_user->mostRecentDate > 0)
        context.drawText(m_user->mostRecentDateString(), Rect { bounds().width() - 80, 15, 70, 21 }, smallFont(),
            LineBreakMode::TruncatingTail);
    drawPreview(context);
}

void UnReadUserView::drawAvatar(kit::ui::DrawingContext& context) const
{
    if (m_user->uid <= kLastFixedEntryUid) {
        context.drawImage(m_user->avatarImage, kFixedEntryAvatar);
        return;
    }
    // Until the member has an avatar, a loading picture stands in and is resized like a real one.
    auto avatar = m_user->avatarImage ? m_user->avatarImage : Image::imageNamed("image_loading_m");
    context.drawImage(rvk_imageByResizingToSize(avatar, kMemberAvatar.size, true, true), kMemberAvatar);
}

double UnReadUserView::drawNickname(kit::ui::DrawingContext& context) const
{
    // A width of 0 lets the badge move up to the start of the text column.
    if (m_user->nickName.empty())
        return 0;
    context.setFillColor(m_highlighted ? Color::lightGrayColor() : Color::white(0.2));
    return context
        .drawText(m_user->nickName, { kUnReadUserTextLeft, kUnReadUserNameTop }, kUnReadUserNameWidth, unreadNameFont(),
            kUnReadUserNameMinimumSize, nullptr, LineBreakMode::TruncatingTail)
        .width;
}

void UnReadUserView::drawBadge(kit::ui::DrawingContext& context, double nameWidth) const
{
    if (m_user->unreadMsgNumber == 0)
        return;
    // A nickname drawn 100 wide puts the badge at 72 + 100 + 5 = 177; without a nickname it sits
    // at 77.
    Rect circle { kUnReadUserTextLeft + nameWidth + kBadgeGap, kUnReadUserNameTop, kBadgeSide, kBadgeSide };
    context.drawImage(Image::imageNamed("red_circle"), circle);
    context.setFillColor(Color::whiteColor());
    context.drawText(std::to_string(m_user->unreadMsgNumber), circle, smallFont(), LineBreakMode::Clip,
        kit::ui::TextAlignment::Center);
}

void UnReadUserView::drawPreview(kit::ui::DrawingContext& context) const
{
    auto preview = previewFor(m_user->msgType, m_user->mostRecentMessage);
    context.drawText(preview.text, Rect { kUnReadUserTextLeft, kPreviewTop, bounds().width() - 85, 21 }, previewFont(),
        LineBreakMode::TruncatingTail);
    // From here on only the fixed texts of voice, picture and gift messages remain.
    if (!preview.icon)
        return;
    // The icon's place comes from measuring the text separately: first the font size that fits,
    // then the width at that size. A text measured at 60 puts the icon at 72 + 60 = 132.
    auto fontSize =
        kit::ui::TextMeasurer::fittingFontSize(preview.text, previewFont(), kPreviewMeasureWidth, kPreviewMinimumSize);
    auto shrunk = previewFont();
    shrunk.pointSize = fontSize;
    double width = kit::ui::TextMeasurer::sizeOfText(preview.text, shrunk).width;
    context.drawImage(Image::imageNamed(preview.icon),
        { kUnReadUserTextLeft + width, kPreviewTop, kIconSide, kIconSide });
}

} // namespace zelmora
