/*
 * Paints the profile head by hand in draw and lays two real buttons over the picture. The setters
 * store the member and the avatar image and ask for a repaint, and draw then reads that state
 * afresh. The badge row comes from a table of service ranges, which badgeImages checks against the
 * member. Instances come from initWithFrame, because the buttons can be added only when a shared
 * pointer owns the view.
 */
#include "Profile/MyProfileHeaderView.h"

#include "Common/ShareData.h"
#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

#include <algorithm>

namespace zelmora {

namespace {

using kit::ui::Color;

// Added to the uid for the number on display: uid 42 is drawn as 1000042.
constexpr uint32_t kMyProfileHeaderMemberNumberBase = 1000000;
constexpr double kMyProfileHeaderNameWidth = 220;

struct Badge {
    int32_t low;
    int32_t high;
    int32_t alsoLow;
    int32_t alsoHigh;
    const char* image;
};

// Service ranges (two per badge; an unused one is empty) and their badges, in drawing order.
constexpr Badge kBadges[] = {
    { 150, 150, 1, 0, "flag_sjtc" },
    { 40, 40, 1, 0, "flag_zshy.png" },
    { 501, 502, 1, 0, "flag_tyb" },
    { 503, 504, 551, 552, "flag_bzb" },
    { 505, 511, 553, 575, "flag_zgb" },
    { 2, 2, 1, 0, "flag_gjhy.png" },
    { 38, 38, 1, 0, "flag_kxby.png" },
    { 41, 41, 1, 0, "flag_fxby.png" },
    { 115, 115, 1, 0, "flag_silver" },
    { 15002, 15002, 1, 0, "flag_golden" },
};

// A pair of equal numbers asks for that one service, a wider pair for the range. An inverted pair
// such as 1, 0 matches nothing, which is how a badge leaves its second range unused.
bool hasRange(const UserInfo& user, int32_t low, int32_t high)
{
    if (low > high)
        return false;
    return low == high ? user.hasService(low) : user.hasServiceFrom(low, high);
}

} // namespace

std::shared_ptr<MyProfileHeaderView> MyProfileHeaderView::initWithFrame(kit::ui::Rect frame)
{
    auto header = std::make_shared<MyProfileHeaderView>(Private {}, frame);
    // Subviews go in once the header is owned: adding one asks the header for its window.
    header->addSubview(header->m_photoBtn);
    header->addSubview(header->m_previewBtn);
    return header;
}

// The button frames are worked out once from this width. At 320 the preview button spans x 240 to
// 320 and so covers the mark that draw paints from 245 to 303.
MyProfileHeaderView::MyProfileHeaderView(Private, kit::ui::Rect frame)
    : View(frame)
    , m_photoBtn(kit::ui::Button::create({ 13, 10, 40, 40 }))
    , m_previewBtn(kit::ui::Button::create({ frame.width() - 80, 0, 80, 66 }))
{
    setBackgroundColor(Color::clear());
}

// Replaces an image given earlier to setAvatarImage. A null user clears the image as well, and
// draw then leaves out name, number and badges.
void MyProfileHeaderView::setCurUser(std::shared_ptr<UserInfo> user)
{
    m_curUser = std::move(user);
    m_avatarImage = m_curUser ? m_curUser->avatarImage : nullptr;
    setNeedsDisplay();
}

void MyProfileHeaderView::setAvatarImage(std::shared_ptr<kit::ui::Image> image)
{
    m_avatarImage = std::move(image);
    setNeedsDisplay();
}

// A row adds its image once even if both its ranges match: services 503 and 551 together give a
// single flag_bzb.
std::vector<std::string> MyProfileHeaderView::badgeImages(const UserInfo& user)
{
    std::vector<std::string> images;
    for (const auto& badge : kBadges) {
        if (hasRange(user, badge.low, badge.high) || hasRange(user, badge.alsoLow, badge.alsoHigh))
            images.emplace_back(badge.image);
    }
    return images;
}

void MyProfileHeaderView::draw(kit::ui::DrawingContext& context)
{
    const double width = bounds().width();
    context.drawImage(kit::ui::Image::imageNamed("userinfo_head_bg"), bounds());
    context.drawImage(kit::ui::Image::imageNamed("more_head_avarbg"), { 10, 6, 46, 48 });
    auto me = ShareData::sharedInstance().curUserInfo();
    bool hasAvatar = me && me->hasAvatar;
    auto avatar = m_avatarImage ? m_avatarImage
                                : kit::ui::Image::imageNamed(hasAvatar ? "image_loading_l.png" : "add-photo.png");
    if (avatar)
        context.drawImageAtPoint(rvk_imageByResizingToSize(avatar, { 40, 40 }, true, true), { 13, 10 });
    // Stays 0 without a nickname, so the badges then start at x 80.
    double nameWidth = 0;
    if (m_curUser && !m_curUser->nickName.empty()) {
        auto font = kit::ui::Font::boldSystemFont(17);
        // The size is fitted to the name's width first; cutting the tail deals with a name that is
        // still too wide.
        font = kit::ui::Font::boldSystemFont(
            kit::ui::TextMeasurer::fittingFontSize(m_curUser->nickName, font, kMyProfileHeaderNameWidth, 10));
        context.setFillColor(Color::rgb255(64, 64, 64));
        nameWidth = std::min(kMyProfileHeaderNameWidth,
            context
                .drawText(m_curUser->nickName, { 70, 10 }, kMyProfileHeaderNameWidth, font,
                    kit::ui::LineBreakMode::TruncatingTail)
                .width);
    }
    if (m_curUser) {
        context.setFillColor(Color::rgb255(153, 153, 153));
        // Summed in 64 bits, so a large uid cannot wrap round.
        context.drawText(kit::format(kit::localized("user_UID_f").c_str(),
                             int64_t(m_curUser->uid) + kMyProfileHeaderMemberNumberBase),
            { 70, 37 }, kit::ui::Font::systemFont(12));
        // A name 100 wide puts the badges at 180, 200, 220 and so on, each 15 wide with a gap of
        // 5. The cap on nameWidth keeps the first one at 300 or less.
        double x = 70 + nameWidth + 10;
        for (const auto& image : badgeImages(*m_curUser)) {
            context.drawImage(kit::ui::Image::imageNamed(image), { x, 12, 15, 15 });
            x += 20;
        }
    }
    context.drawImage(kit::ui::Image::imageNamed("more_head_preview"), { width - 75, 30, 58, 19 });
    context.setFillColor(Color::rgb255(194, 105, 105));
    context.drawText(kit::localized("more_modify_profile"), { width - 67, 33 }, 56, kit::ui::Font::systemFont(10),
        kit::ui::LineBreakMode::TruncatingTail);
}

} // namespace zelmora
