/*
 * Paints the header in one pass from the member object it shares. The setters store their value
 * and ask for a redraw; draw() then does the avatar, the summary and the second line. That second
 * line is a chain: a running x passes from the flags to the distance to the last login, so an
 * absent item leaves no hole. Drawing also places and shows the one subview, the button over the
 * last login, so its frame and visibility follow the latest draw.
 */
#include "Profile/UserHeaderView.h"

#include "Extends/UIImage+Resize.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

namespace zelmora {

namespace {

using kit::ui::Image;

// Clears both the avatar frame, which ends at 7 + 49 = 56, and the friend mark, which ends at 38 +
// 24 = 62.
constexpr double kTextX = 70;
constexpr double kSecondLineY = 37;
constexpr double kMarkY = 39;
constexpr double kFlagSide = 15;
constexpr double kFlagStep = 21;
constexpr double kUserHeaderMarkSide = 11;
constexpr double kUserHeaderLineHeight = 18;
constexpr double kLastLoginWidth = 100;

struct FlagRule {
    bool (*held)(const UserInfo&);
    const char* picture;
};

// In order of precedence; the first three are tested for every member.
constexpr FlagRule kFlagRules[] = {
    { [](const UserInfo& u) { return u.hasService(150); }, "flag_sjtc" },
    { [](const UserInfo& u) { return u.hasService(40); }, "flag_zshy.png" },
    { [](const UserInfo& u) { return u.hasServiceFrom(505, 511) || u.hasServiceFrom(553, 575); }, "flag_zgb" },
    { [](const UserInfo& u) { return u.hasService(501) || u.hasService(502); }, "flag_tyb" },
    { [](const UserInfo& u) { return u.hasService(503) || u.hasService(504) || u.hasService(551) || u.hasService(552); },
        "flag_bzb" },
    { [](const UserInfo& u) { return u.hasService(2); }, "flag_gjhy.png" },
    { [](const UserInfo& u) { return u.hasService(38); }, "flag_kxby.png" },
    { [](const UserInfo& u) { return u.hasService(41); }, "flag_fxby.png" },
    { [](const UserInfo& u) { return u.hasService(115); }, "flag_silver" },
    { [](const UserInfo& u) { return u.hasService(15002); }, "flag_golden" },
};
// Must not exceed kMaxFlags: these rows skip the size test in flagPictures, so a fourth one could
// yield four pictures.
constexpr std::size_t kAlwaysTested = 3;

} // namespace

std::shared_ptr<UserHeaderView> UserHeaderView::create(kit::ui::Rect frame)
{
    auto view = std::make_shared<UserHeaderView>(Private {}, frame);
    view->addSubview(view->m_lastLoginBtn); // The button links back to its superview, which needs the shared owner.
    return view;
}

UserHeaderView::UserHeaderView(Private, kit::ui::Rect frame)
    : View(frame)
{
    setBackgroundColor(kit::ui::Color::clear());
    m_lastLoginBtn = kit::ui::Button::create();
    m_lastLoginBtn->setBackgroundColor(kit::ui::Color::clear());
    // Stays hidden until a draw finds the tip, so it takes no taps before then.
    m_lastLoginBtn->setHidden(true);
}

// There is no test for the same member: passing the same object again still redraws, which picks
// up fields changed inside it.
void UserHeaderView::setUserInfo(std::shared_ptr<UserInfo> userInfo)
{
    m_userInfo = std::move(userInfo);
    setNeedsDisplay();
}

void UserHeaderView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

// Walks the rules from the top and stops once three pictures are found. With services 150, 2, 38
// and 41, row 0 gives the first picture, rows 5 and 6 the next two, and the loop ends at row 7
// before 41 is tested.
std::vector<std::string> UserHeaderView::flagPictures(const UserInfo& user)
{
    std::vector<std::string> pictures;
    for (std::size_t row = 0; row < std::size(kFlagRules); ++row) {
        if (row >= kAlwaysTested && pictures.size() >= kMaxFlags)
            break;
        if (kFlagRules[row].held(user))
            pictures.emplace_back(kFlagRules[row].picture);
    }
    return pictures;
}

void UserHeaderView::draw(kit::ui::DrawingContext& context)
{
    // Undoes what an earlier draw may have shown; otherwise the button would stay over a member
    // without the tip, or over an empty header.
    m_lastLoginBtn->setHidden(true);
    if (!m_userInfo)
        return;
    drawAvatar(context);
    context.setFillColor(m_highlighted ? kit::ui::Color::whiteColor() : kit::ui::Color::black());
    // One line: a summary longer than the header ends in an ellipsis rather than being cut off.
    context.drawText(m_userInfo->quickDesFor(4), { kTextX, 12, bounds().width() - kTextX, kUserHeaderLineHeight },
        kit::ui::Font::systemFont(16), kit::ui::LineBreakMode::TruncatingTail);
    context.setFillColor(m_highlighted ? kit::ui::Color::whiteColor() : kit::ui::Color::grayColor());
    double x = drawFlags(context, kTextX);
    x = drawDistance(context, x);
    drawLastLogin(context, x);
}

void UserHeaderView::drawAvatar(kit::ui::DrawingContext& context) const
{
    context.drawImage(Image::imageNamed("userinfo_avatar_bg"), { 7, 7, 49, 49 });
    if (m_userInfo->avatarImage) {
        if (auto avatar = rvk_imageByResizingToSize(m_userInfo->avatarImage, { 40, 40 }, true, true))
            context.drawImage(avatar, { 11, 11, 40, 40 });
    }
    // Drawn last because it overlaps the lower right corner of the frame and the avatar.
    if (m_userInfo->isFriend)
        context.drawImage(Image::imageNamed("userinfo_foucus"), { 38, 38, 24, 24 });
}

double UserHeaderView::drawFlags(kit::ui::DrawingContext& context, double x) const
{
    for (const auto& picture : flagPictures(*m_userInfo)) {
        context.drawImage(Image::imageNamed(picture), { x, kSecondLineY, kFlagSide, kFlagSide });
        x += kFlagStep;
    }
    return x;
}

// An empty distance returns x unchanged, so the last login moves up to the flags. After two flags
// x is 70 + 2 * 21 = 112: the mark stands at 117, the text at 131, and a text 30 wide makes the
// next item start at 167.
double UserHeaderView::drawDistance(kit::ui::DrawingContext& context, double x) const
{
    const auto distance = m_userInfo->distanceSimpleDesc();
    if (distance.empty())
        return x;
    const char* mark = m_userInfo->status != 0 ? "userinfo_location_online.png" : "userinfo_location_offline.png";
    context.drawImage(Image::imageNamed(mark), { x + 5, kMarkY, kUserHeaderMarkSide, kUserHeaderMarkSide });
    const auto font = kit::ui::Font::systemFont(12);
    const double width = kit::ui::TextMeasurer::sizeOfText(distance, font).width;
    context.drawText(distance, { x + 19, kSecondLineY, width, kUserHeaderLineHeight }, font);
    return x + 19 + width + 6;
}

void UserHeaderView::drawLastLogin(kit::ui::DrawingContext& context, double x)
{
    const auto& lastLogin = m_userInfo->lastLogin;
    if (lastLogin.empty())
        return;
    context.drawImage(Image::imageNamed("userinfo_time"), { x, kMarkY, kUserHeaderMarkSide, kUserHeaderMarkSide });
    context.drawText(lastLogin, { x + 14, kSecondLineY, kLastLoginWidth, kUserHeaderLineHeight },
        kit::ui::Font::systemFont(12));
    // Matches the text that UserInfoLayout::lastLoginText returns for -1, so both must use the
    // same key. The button spans 32 to 60, taller than the text line at 37 to 55, which gives the
    // finger more room.
    if (lastLogin == kit::localized("user_info_header_tip_2")) {
        m_lastLoginBtn->setFrame({ x + 14, 32, kLastLoginWidth, 28 });
        m_lastLoginBtn->setHidden(false);
    }
}

} // namespace zelmora
