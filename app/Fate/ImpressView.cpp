/*
 * Paints the banner and then the slots from left to right in one draw pass, without subviews. The
 * text colour lives in the drawing context, not in a slot, so the order of the slots matters.
 * Members arrive through setUserInfoAry, which swaps the list and asks for a new pass; the first
 * pass also fills frameAry with the tap areas.
 */
#include "Fate/ImpressView.h"

#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"

#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

#include <array>

namespace zelmora {

using namespace kit::ui;

namespace {

// Slot n spans 80n to 80n + 80 and its frame starts 10 further in, so slot 2 has its frame at x =
// 170 and four slots take 320 points.
constexpr double kSlotPitch = 80;
constexpr double kSlotLeft = 10;
constexpr double kFrameTop = 10;
constexpr Size kFrameSize { 60, 73 };
// Three points smaller than the frame on each side (54 + 6 = 60, 67 + 6 = 73), which is the offset
// drawSlot adds.
constexpr Size kAvatarSize { 54, 67 };
constexpr double kTextTop = 90;
constexpr double kImpressTextWidth = 80;

Font impressFont()
{
    return Font::boldSystemFont(14);
}

} // namespace

std::shared_ptr<ImpressView> ImpressView::initWithFrame(Rect frame, int impressImageCount, kit::Value impressAry,
    kit::Value impressColorAry)
{
    return std::make_shared<ImpressView>(Private {}, frame, impressImageCount, std::move(impressAry),
        std::move(impressColorAry));
}

ImpressView::ImpressView(Private, Rect frame, int impressImageCount, kit::Value impressAry, kit::Value impressColorAry)
    : TouchScrollView(frame)
    , m_impressImageCount(impressImageCount)
    , m_impressAry(std::move(impressAry))
    , m_impressColorAry(std::move(impressColorAry))
{
    setBackgroundColor(Color::clear());
    setAutoresizingMask(AutoresizingMask::FlexibleWidth | AutoresizingMask::FlexibleHeight);
}

void ImpressView::setUserInfoAry(std::vector<std::shared_ptr<UserInfo>> users)
{
    m_userInfoAry = std::move(users);
    setNeedsDisplay();
}

std::optional<Color> ImpressView::colorForImpressId(long long impressId)
{
    static const std::array<Color, 3> kColors { Color::rgb255(41, 68, 121), Color::rgb255(77, 122, 41),
        Color::rgb255(191, 90, 177) };
    // Indexes into kColors, repeating every twelve ids: id 15 gives (15 - 1) % 12 = 2, entry 2,
    // the third colour. The modulo must match the length of this table.
    static constexpr std::array<int, 12> kColorOfRest { 0, 1, 2, 2, 0, 1, 1, 2, 0, 0, 1, 2 };
    if (impressId < 1)
        return std::nullopt;
    return kColors[size_t(kColorOfRest[size_t((impressId - 1) % 12)])];
}

std::optional<long long> ImpressView::impressIdOf(const UserInfo& user)
{
    if (!user.arrayImpress.is_array() || user.arrayImpress.empty())
        return std::nullopt;
    if (auto id = kit::intValue(user.arrayImpress.front()))
        return *id;
    return std::nullopt;
}

void ImpressView::draw(DrawingContext& context)
{
    auto banner = Image::imageNamed("firstImpress_header_bg");
    if (banner)
        context.drawImage(banner->stretchableImageWithLeftCapWidth(3, 60), { 0, 0, bounds().width(), kHeaderHeight });
    for (int slot = 0; slot < m_impressImageCount; ++slot)
        drawSlot(context, slot);
}

void ImpressView::drawSlot(DrawingContext& context, int slot)
{
    const double x = kSlotPitch * slot + kSlotLeft;
    const Rect frame { x, kFrameTop, kFrameSize.width, kFrameSize.height };
    context.drawImage(Image::imageNamed("photo_bg_120"), frame);
    // Slots are pushed in drawing order, so an index in frameAry is the slot number, and the size
    // check keeps later passes from adding them again. This runs before the member check, so an
    // empty slot gets its tap area too.
    if (frameAry.size() < size_t(m_impressImageCount))
        frameAry.push_back(frame);
    // A slot without a member draws its empty frame only.
    if (size_t(slot) >= m_userInfoAry.size() || !m_userInfoAry[size_t(slot)])
        return;
    const auto& user = *m_userInfoAry[size_t(slot)];
    if (auto avatar = rvk_imageByResizingToSize(user.avatarImage, kAvatarSize, true, true))
        context.drawImage(avatar, { x + 3, kFrameTop + 3, kAvatarSize.width, kAvatarSize.height });
    if (auto id = impressIdOf(user)) {
        if (auto color = colorForImpressId(*id))
            context.setFillColor(*color);
    }
    if (user.extData.empty())
        return;
    const double lineHeight = TextMeasurer::lineHeight(impressFont());
    // Starting 10 left of the frame, the 80-point line shares its centre with the 60-point frame:
    // x = 40 in slot 0.
    context.drawText(user.extData, Rect { x - 10, kTextTop, kImpressTextWidth, lineHeight }, impressFont(),
        LineBreakMode::TruncatingTail, TextAlignment::Center);
}

} // namespace zelmora
