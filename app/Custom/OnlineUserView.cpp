/*
 * Keeps a member and a highlight flag and paints the row from them in draw(). The setters store
 * their value and ask for a redraw, so nothing is computed until the row is painted. The avatar
 * button is a real subview with a clear background, placed exactly over the drawn avatar so that
 * the picture shows through and can be tapped.
 */
#include "Custom/OnlineUserView.h"

#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

#include <algorithm>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::LineBreakMode;
using kit::ui::Rect;

namespace {

const Rect kOnlineAvatarFrame { 10, 12, 50, 62 };
// The avatar ends at 10 + 50 = 60, which leaves a gap of 12 before the texts.
constexpr double kNameLeft = 72;
constexpr double kOnlineNameTop = 15;
constexpr double kOnlineNameWidth = 250;
constexpr double kSourceGap = 8;
constexpr double kSourceTop = 18;
constexpr double kSourceSide = 12;

Font nameFont()
{
    return Font::boldSystemFont(16);
}

} // namespace

std::shared_ptr<OnlineUserView> OnlineUserView::initWithFrame(Rect frame)
{
    auto view = std::make_shared<OnlineUserView>(Private {}, frame);
    view->m_avaterBtn = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    view->m_avaterBtn->setFrame(kOnlineAvatarFrame);
    view->m_avaterBtn->setBackgroundColor(Color::clear());
    view->addSubview(view->m_avaterBtn);
    return view;
}

OnlineUserView::OnlineUserView(Private, Rect frame)
    : View(frame)
{
    setBackgroundColor(Color::clear());
}

void OnlineUserView::setUser(std::shared_ptr<UserInfo> user)
{
    // Not compared with the old pointer, so handing over the same member again redraws the row
    // with its present values.
    m_user = std::move(user);
    setNeedsDisplay();
}

void OnlineUserView::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void OnlineUserView::draw(kit::ui::DrawingContext& context)
{
    auto width = bounds().width();
    if (auto background = Image::imageNamed("chat_unread_cell_bg")) {
        auto size = background->size();
        // Caps of half the picture's size keep its corners unscaled: a picture of 20 x 40 gets
        // caps of 10 and 20.
        context.drawImage(background->stretchableImageWithLeftCapWidth(int(size.width / 2), int(size.height / 2)),
            bounds());
    }
    // A row without a member shows the background alone.
    if (!m_user)
        return;
    // When resizing gives no picture, the avatar's place stays empty and the rest of the row is
    // still drawn.
    if (auto avatar = rvk_imageByResizingToSize(m_user->avatarImage, kOnlineAvatarFrame.size, true, true))
        context.drawImage(avatar, kOnlineAvatarFrame);
    context.drawImage(Image::imageNamed("chatwithme"), { width - 80, 15, 63, 21 });
    context.setFillColor(m_highlighted ? Color::lightGrayColor() : Color::white(0.2));
    auto drawn = context.drawText(m_user->nickName, { kNameLeft, kOnlineNameTop }, kOnlineNameWidth, nameFont(),
        LineBreakMode::TruncatingTail);
    // Placed by the width the nickname really took: a name 100 points wide puts the mark at 72 +
    // 100 + 8 = 180.
    context.drawImage(Image::imageNamed(m_user->from != 0 ? "mobile" : "pc"),
        { kNameLeft + drawn.width + kSourceGap, kSourceTop, kSourceSide, kSourceSide });
    context.setFillColor(m_highlighted ? Color::lightGrayColor() : Color::rgb255(101, 101, 101));
    // In a row of 320 points the note is 235 wide and ends at 307, 13 short of the right edge.
    context.drawText(m_user->shortNote, Rect { kNameLeft, 42, width - 85, 38 }, Font::systemFont(12),
        LineBreakMode::TruncatingTail);
}

} // namespace zelmora
