/*
 * Shows a recommended member as a tile: a framed avatar, a line with age and education, a line
 * with the place, and a button below. Frame, avatar and lines are painted in draw(), while the
 * button is a subview. The avatar is stored apart from the member, so it can be replaced through
 * setAvatarImage without a new member. A touch that ends on the tile hands the member to the tap
 * handler.
 */
#include "Custom/RecommendItemView.h"

#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/Label.h"

#include <algorithm>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Rect;

namespace {

constexpr double kTileWidth = 97; // The lines centre on the tile's own width.
// Frame and avatar are both centred in the 97 points: 16 + 65 + 16 and 21 + 55 + 21.
const Rect kFrameRect { 16, 9, 65, 78 };
const Rect kRecommendItemAvatarRect { 21, 13, 55, 68 };
const Rect kButtonRect { 21, 132, 56, 23 };
// The two lines fill 92 to 103 and 110 to 121, between the frame's end at 87 and the button's top
// at 132.
constexpr double kAgeLineY = 92;
constexpr double kPlaceLineY = 110;
constexpr double kLineHeight = 11;

Font lineFont()
{
    return Font::systemFont(10);
}

} // namespace

std::shared_ptr<RecommendItemView> RecommendItemView::create(Rect frame)
{
    auto tile = std::make_shared<RecommendItemView>(Private {}, frame);
    tile->build();
    return tile;
}

RecommendItemView::RecommendItemView(Private, Rect frame)
    : View(frame)
{
}

void RecommendItemView::build()
{
    setBackgroundColor(Color::clear());
    m_fateBtn = kit::ui::Button::create(kButtonRect);
    m_fateBtn->setTitle(kit::localized("match_send_fate"));
    m_fateBtn->setTitleColor(Color::whiteColor()); // Read on the red picture.
    m_fateBtn->titleLabel()->setFont(Font::systemFont(13));
    m_fateBtn->setBackgroundImage(kit::ui::Image::imageNamed("reg_red_2"));
    addSubview(m_fateBtn);
}

void RecommendItemView::setRecommendUser(std::shared_ptr<UserInfo> member)
{
    if (member != m_recommendUser) {
        m_recommendUser = std::move(member);
        setNeedsDisplay();
    }
    // Runs even for the same member, whose picture may have arrived since the last call;
    // setAvatarImage redraws only if the image differs. A null member clears the picture too.
    setAvatarImage(m_recommendUser ? m_recommendUser->avatarImage : nullptr);
}

void RecommendItemView::setAvatarImage(std::shared_ptr<kit::ui::Image> image)
{
    if (image == m_avatarImage)
        return;
    m_avatarImage = std::move(image);
    setNeedsDisplay();
}

void RecommendItemView::draw(kit::ui::DrawingContext& context)
{
    context.setStrokeColor(Color::rgb255(213, 213, 213));
    context.strokeRect(kFrameRect);
    context.drawImage(m_avatarImage, kRecommendItemAvatarRect);
    // An empty tile keeps its grey frame but has no lines to write.
    if (!m_recommendUser)
        return;
    const auto& member = *m_recommendUser;
    drawCentredLine(context, kit::format("%d/%@", int(member.age), member.eduDescription()), kAgeLineY);
    drawCentredLine(context, member.wholeLocationDescription(), kPlaceLineY);
}

// Centres by measuring: a text of 57 points starts at (97 - 57) / 2 = 20, while one of 130 is held
// to 97 and starts at 0. Measuring and drawing use the same font, or the text would sit off
// centre.
void RecommendItemView::drawCentredLine(kit::ui::DrawingContext& context, const std::string& text, double y) const
{
    // A line wider than the tile (a province with its city) keeps its start and ends in an
    // ellipsis, rather than losing letters to the tile's edges on both sides.
    const double width = std::min(kit::ui::TextMeasurer::sizeOfText(text, lineFont()).width, kTileWidth);
    context.drawText(text, Rect { (kTileWidth - width) / 2, y, width, kLineHeight }, lineFont(),
        kit::ui::LineBreakMode::TruncatingTail);
}

void RecommendItemView::touchesEnded(const kit::ui::TouchSet&, const kit::ui::Event*)
{
    // Without a member there is nothing to hand over, so touches on an empty tile are ignored.
    if (m_tapHandler && m_recommendUser)
        m_tapHandler(m_recommendUser);
}

} // namespace zelmora
