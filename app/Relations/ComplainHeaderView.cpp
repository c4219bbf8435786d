/*
 * Draws the reported member from a shared UserInfo in a single pass. The setters only store their
 * value and ask for a redraw; draw then paints the background, the avatar, and two text lines made
 * by memberNumberText and detailsText. Changes made inside the UserInfo show up only at the next
 * redraw.
 */
#include "Relations/ComplainHeaderView.h"

#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"
#include "Relations/ComplainRequests.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::Rect;

namespace {

const Rect kComplainHeaderAvatarFrame { 11, 11, 40, 40 };
constexpr double kComplainHeaderTextLeft = 70;

} // namespace

// make_shared needs a public constructor; the Private tag, which outside code cannot name, keeps
// creation in this method.
std::shared_ptr<ComplainHeaderView> ComplainHeaderView::initWithFrame(Rect frame)
{
    return std::make_shared<ComplainHeaderView>(Private {}, frame);
}

ComplainHeaderView::ComplainHeaderView(Private, Rect frame)
    : View(frame)
{
}

std::string ComplainHeaderView::memberNumberText(uint32_t uid)
{
    // The uid is widened before the offset is added, as the sum can pass 32 bits: 4294967295
    // becomes 4295967295. The localized text is itself the format, so each translation must keep a
    // placeholder for the number.
    return kit::format(kit::localized("complain_member_number").c_str(),
        uint64_t(uid) + ComplainRequests::MEMBER_NUMBER_OFFSET);
}

std::string ComplainHeaderView::detailsText(const UserInfo& user)
{
    // This text is a format too, applied once for the sex and once for the age; the education is
    // appended as it is.
    const std::string item = kit::localized("complain_member_detail");
    std::string text;
    if (auto sex = user.sexDesc(); sex && !sex->empty())
        text += kit::format(item.c_str(), *sex);
    if (auto age = user.ageDescription(); !age.empty())
        text += kit::format(item.c_str(), age);
    return text + user.eduDescription();
}

void ComplainHeaderView::setUserInfo(std::shared_ptr<UserInfo> userInfo)
{
    m_userInfo = std::move(userInfo);
    // There is no test for an unchanged pointer, so setting the same member again after its fields
    // changed still redraws.
    setNeedsDisplay();
}

void ComplainHeaderView::setHighlighted(bool highlighted)
{
    // Unlike setUserInfo, an unchanged value returns early and spares the redraw.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void ComplainHeaderView::draw(kit::ui::DrawingContext& context)
{
    context.setFillColor(Color::colorWithPatternImage(Image::imageNamed("userinfo_head_bg")));
    context.fillRect(bounds());
    context.drawImage(Image::imageNamed("userinfo_avatar_bg"), { 7, 7, 49, 49 });
    // Until a member is set, just the background and the empty avatar frame are drawn.
    if (!m_userInfo)
        return;
    if (m_userInfo->avatarImage)
        context.drawImage(rvk_imageByResizingToSize(m_userInfo->avatarImage, kComplainHeaderAvatarFrame.size, true,
                              true),
            kComplainHeaderAvatarFrame);
    context.setFillColor(m_highlighted ? Color::whiteColor() : Color::black());
    // The number starts where the nickname ends: a name 60 wide puts it at 70 + 60 + 2 = 132.
    // Without a nickname it moves to the left edge at 70.
    double numberLeft = kComplainHeaderTextLeft;
    if (!m_userInfo->nickName.empty())
        numberLeft +=
            context.drawText(m_userInfo->nickName, { kComplainHeaderTextLeft, 12 }, Font::systemFont(16)).width + 2;
    // A uid of 0 stands for no known number, and the offset alone must not be shown as one.
    if (m_userInfo->uid != 0)
        context.drawText(memberNumberText(m_userInfo->uid), { numberLeft, 12 }, Font::systemFont(16));
    context.setFillColor(m_highlighted ? Color::whiteColor() : Color::grayColor());
    context.drawText(detailsText(*m_userInfo), { kComplainHeaderTextLeft, 34 }, Font::systemFont(14));
}

} // namespace zelmora
