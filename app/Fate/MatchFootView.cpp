/*
 * Draws the member's details over the strip and keeps the button in step with whether that member
 * has been greeted. setCurUser swaps the member, moves the observation to the new one and asks for
 * a redraw; draw then reads straight from m_curUser. The greeted flag is the one field observed,
 * so a changed nickname or note appears with the next redraw, whatever causes it.
 */
#include "Fate/MatchFootView.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

#include <algorithm>

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr double kMatchFootButtonWidth = 103;
constexpr double kMatchFootButtonHeight = 42;
constexpr double kNickNameWidth = 180;

} // namespace

std::shared_ptr<MatchFootView> MatchFootView::create(Rect frame)
{
    auto foot = std::make_shared<MatchFootView>(Private {}, frame);
    // Attached here rather than in the constructor, so a shared_ptr already owns the view.
    foot->addSubview(foot->m_fateBtn);
    foot->layoutSubviews();
    return foot;
}

MatchFootView::MatchFootView(Private, Rect frame)
    : View(frame)
    , m_fateBtn(Button::buttonWithType(ButtonType::Custom))
{
    setBackgroundColor(Color::clear());
    m_fateBtn->setImage(Image::imageNamed("match_hi_normal"), ControlState::Normal);
    m_fateBtn->setImage(Image::imageNamed("match_hi_disable"), ControlState::Disabled);
    m_fateBtn->setAccessibilityLabel(kit::localized("match_send_fate"));
}

void MatchFootView::layoutSubviews()
{
    // Pinned to the right edge: a band 320 wide puts the button at x 217.
    m_fateBtn->setFrame({ bounds().width() - kMatchFootButtonWidth, 2, kMatchFootButtonWidth, kMatchFootButtonHeight });
}

void MatchFootView::setCurUser(std::shared_ptr<UserInfo> user)
{
    // Setting the same member again keeps the running observation but still refreshes the button
    // and redraws.
    if (user != m_curUser) {
        // Dropped before the assignment below can release the old member.
        m_greetedObservation.reset();
        m_curUser = std::move(user);
        if (m_curUser) {
            m_greetedObservation = m_curUser->hasSendFate.observe(
                [weak = weakSelf<MatchFootView>()](bool, bool greeted) {
                    if (auto self = weak.lock())
                        self->hasSendFateChanged(greeted);
                });
        }
    }
    // Without a member the button is enabled.
    m_fateBtn->setEnabled(!m_curUser || !m_curUser->hasSendFate);
    setNeedsDisplay();
}

void MatchFootView::hasSendFateChanged(bool greeted)
{
    m_fateBtn->setEnabled(!greeted);
}

// Needs a member, which draw checks first. Returns the x of the distance mark, 10 points after the
// name as drawn: a name measuring 250 is capped at 180 and gives 210, one measuring 60 gives 90.
double MatchFootView::drawNickName(DrawingContext& context)
{
    if (m_curUser->nickName.empty())
        return 20;
    const auto font = Font::boldSystemFont(15);
    context.drawText(m_curUser->nickName, Rect { 20, 15, kNickNameWidth, 20 }, font, LineBreakMode::TruncatingTail);
    const double width = std::min(TextMeasurer::widthOfText(m_curUser->nickName, font), kNickNameWidth);
    return 30 + width;
}

void MatchFootView::draw(DrawingContext& context)
{
    context.drawImage(Image::imageNamed("black"), bounds());
    if (!m_curUser)
        return;
    context.setFillColor(Color::whiteColor());
    const double x = drawNickName(context);
    const auto distance = m_curUser->distanceSimpleDesc();
    if (!distance.empty()) {
        auto mark = Image::imageNamed(
            m_curUser->status != 0 ? "userinfo_location_online" : "userinfo_location_offline");
        context.drawImage(mark, { x, 19, 11, 11 });
        context.drawText(distance, Rect { x + 12, 18, 50, 14 }, Font::systemFont(10), LineBreakMode::TruncatingTail);
    }
    if (!m_curUser->shortNote.empty()) {
        context.drawText(m_curUser->shortNote, Rect { 20, 45, bounds().width() - 40, 35 }, Font::systemFont(12),
            LineBreakMode::TruncatingTail);
    }
}

} // namespace zelmora
