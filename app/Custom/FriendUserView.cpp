/*
 * Paints a friend's row by hand in draw(), except for the avatar, which is a real button subview.
 * The setters store what they are given and ask for a redraw, and draw() reads the stored user and
 * highlight afresh. Positions are fixed points from the left, apart from the chat mark, which is
 * placed from the right edge.
 */
#include "Custom/FriendUserView.h"

#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::LineBreakMode;
using kit::ui::Rect;

namespace {

const Rect kAvatarFrame { 10, 12, 50, 62 };
// The avatar ends at 10 + 50 = 60, which leaves a gap of 12 points before the text.
constexpr double kTextLeft = 72;
constexpr double kNameTop = 15;
constexpr double kNameWidth = 150;
constexpr double kNameMinimumSize = 16;
constexpr double kMarkGap = 8;
constexpr double kMarkTop = 18;
constexpr double kMarkSide = 12;

} // namespace

std::shared_ptr<FriendUserView> FriendUserView::initWithFrame(Rect frame)
{
    auto view = std::make_shared<FriendUserView>(Private {}, frame);
    view->m_avaterBtn = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    view->m_avaterBtn->setFrame(kAvatarFrame);
    view->addSubview(view->m_avaterBtn);
    return view;
}

FriendUserView::FriendUserView(Private, Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}

std::string FriendUserView::summaryOf(const UserInfo& user)
{
    auto marriage = user.marriageDescription();
    if (marriage.empty())
        return UserInfo::joinDescriptions({ user.ageDescription(), user.incomeDescription() });
    return UserInfo::joinDescriptions({ user.ageDescription(), marriage, user.eduDescription() });
}

const char* FriendUserView::onlineMarkOf(const UserInfo& user)
{
    // Zero means offline in status and a computer in from; other values are not told apart.
    if (user.status != 0)
        return user.from != 0 ? "mobile" : "pc";
    return user.from != 0 ? "mobile_gray" : "pc_gray";
}

void FriendUserView::setUser(std::shared_ptr<UserInfo> user)
{
    m_user = std::move(user);
    // Without a user the avatar is cleared too, and draw() then leaves only the chat mark.
    setAvatarImage(m_user ? m_user->avatarImage : nullptr);
    setNeedsDisplay();
}

void FriendUserView::setAvatarImage(std::shared_ptr<Image> image)
{
    m_avaterBtn->setBackgroundImage(image ? rvk_imageByResizingToSize(image, kAvatarFrame.size, true, true) : nullptr,
        kit::ui::ControlState::Normal);
}

void FriendUserView::setHighlighted(bool highlighted)
{
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void FriendUserView::layoutSubviews()
{
    View::layoutSubviews();
    // The chat mark and the text widths depend on the bounds, so a new size needs a new drawing.
    setNeedsDisplay();
}

void FriendUserView::draw(kit::ui::DrawingContext& context)
{
    context.drawImage(Image::imageNamed("chatwithme"), { bounds().width() - 80, 15, 63, 21 });
    if (!m_user)
        return;
    context.setFillColor(m_highlighted ? Color::lightGrayColor() : Color::white(0.2));
    double nameWidth = 0;
    if (!m_user->nickName.empty())
        nameWidth = context
                        .drawText(m_user->nickName, { kTextLeft, kNameTop }, kNameWidth, Font::boldSystemFont(17),
                            kNameMinimumSize, nullptr, LineBreakMode::TruncatingTail)
                        .width;
    // The mark follows the width the name really took: 100 points put it at 72 + 100 + 8 = 180,
    // and no name puts it at 80.
    double markLeft = kTextLeft + (nameWidth > 0 ? nameWidth + kMarkGap : kMarkGap);
    context.drawImage(Image::imageNamed(onlineMarkOf(*m_user)), { markLeft, kMarkTop, kMarkSide, kMarkSide });
    context.setFillColor(m_highlighted ? Color::lightGrayColor() : Color::white(0.396));
    // This line and the next start below the chat mark, which ends at 15 + 21 = 36, so they may
    // run to the right edge.
    context.drawText(summaryOf(*m_user), { kTextLeft, 40 }, bounds().width() - kTextLeft, Font::systemFont(13),
        LineBreakMode::TruncatingTail);
    context.drawText(m_user->wholeLocationDescription(), { kTextLeft, 58 }, bounds().width() - kTextLeft,
        Font::systemFont(13), LineBreakMode::TruncatingTail);
}

} // namespace zelmora
