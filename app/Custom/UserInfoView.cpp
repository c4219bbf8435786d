/*
 * Paints one member row in a single pass, in a layout picked by an integer style. draw() is the
 * entry: it stops without a member, then hands over to one drawRect_ method, so those methods and
 * their helpers use m_user without checking it. They are composed from shared pieces: a head with
 * avatar and name, then profile lines, then extras such as a distance, tags or stars. The
 * context's fill colour is shared state, and text takes whichever colour was set last. setUser and
 * a changed highlight request a redraw; setting the style or the tag records only stores them, so
 * set those before the member.
 */
#include "Custom/UserInfoView.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/DrawingContext.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace zelmora {

using kit::ui::Color;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::LineBreakMode;
using kit::ui::Point;
using kit::ui::Rect;
using kit::ui::Size;
using kit::ui::TextMeasurer;

namespace {

// Every avatar is drawn into this 55 by 67 box. The text columns (x 65 to 70 in most styles) and
// the unread mark's position are laid out around it, so a change here has to be carried through
// those coordinates.
constexpr double kAvatarWidth = 55;
constexpr double kAvatarHeight = 67;
constexpr double kInfoBadgeSide = 18;
constexpr long long kMemberNumberBase = 1000000;
constexpr int kFullCertification = 5;
// An x coordinate in the view, not a width: tags start at x 70, so a row of them has 180 points to
// fill.
constexpr double kImpressLimit = 250;

// Splits a 0xRRGGBB number into its channels: 0xB1002C gives red 177, green 0, blue 44.
Color hexColor(unsigned rgb) { return Color::rgb255((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }
Color nameGrey() { return hexColor(0x333333); }
Color lineGrey() { return hexColor(0x656565); }
Color accentRed() { return hexColor(0xB1002C); }
Color accentPink() { return hexColor(0xBF5AB1); }
Color accentRose() { return hexColor(0xCF4D70); }
Color accentCrimson() { return hexColor(0xF0457A); }

Font infoLineFont()
{
    return Font::systemFont(12);
}
Font infoNameFont()
{
    return Font::boldSystemFont(17);
}

std::shared_ptr<Image> image(const char* name) { return Image::imageNamed(name); }

// An empty text draws nothing, so it is left out of the display list.
void drawText(kit::ui::DrawingContext& context, const std::string& text, Point at, const Font& font)
{
    if (!text.empty())
        context.drawText(text, at, font);
}

// Unlike drawText, this keeps the text inside a box and ends it with an ellipsis where it does not
// fit.
void drawTextInBox(kit::ui::DrawingContext& context, const std::string& text, Rect box, const Font& font,
    kit::ui::TextAlignment alignment = kit::ui::TextAlignment::Left)
{
    if (!text.empty())
        context.drawText(text, box, font, LineBreakMode::TruncatingTail, alignment);
}

// The number shown to people is the uid plus one million, so uid 42 reads 1000042. The uid is
// widened before the addition, so the sum is computed in long long.
long long memberNumber(const UserInfo& user) { return static_cast<long long>(user.uid) + kMemberNumberBase; }

// Tags take their colour from the tag's id, so one impression looks the same in every row.
Color impressColor(int impressId)
{
    // Ids repeat the cycle after twelve: id 1 gives index 0, id 12 index 11, and id 13 index 0
    // again. The id must be at least 1, because 0 would give index -1, which the cast to size_t
    // turns into a huge one; drawImpressTags checks this before calling.
    static const std::array<unsigned, 12> cycle { 0x294479, 0x4D7A29, 0xBF5AB1, 0xBF5AB1, 0x294479, 0x4D7A29, 0x4D7A29,
        0xBF5AB1, 0x294479, 0x294479, 0x4D7A29, 0xBF5AB1 };
    return hexColor(cycle[static_cast<size_t>((impressId - 1) % 12)]);
}

struct UserServiceFlag {
    int32_t service;
    const char* imageName;
};

// The order of this table is the order of the flags from left to right in drawServiceFlags.
constexpr std::array<UserServiceFlag, 7> kServiceFlags { { { 150, "flag_sjtc.png" }, { 40, "flag_zshy.png" },
    { 2, "flag_gjhy.png" }, { 38, "flag_kxby.png" }, { 41, "flag_fxby.png" }, { 115, "flag_silver" },
    { 15002, "flag_golden" } } };

// How wide the certification label is drawn: at most 200 points, the tail truncated.
double certificationLabelWidth(const std::string& label)
{
    constexpr double limit = 200;
    // Truncates first and measures what remains, so a short label yields its own width and a long
    // one roughly the limit; std::min covers a truncated text that still measures slightly more.
    auto shown = TextMeasurer::truncatedText(label, infoLineFont(), limit, LineBreakMode::TruncatingTail);
    return std::min(limit, TextMeasurer::sizeOfText(shown, infoLineFont()).width);
}

} // namespace

std::shared_ptr<UserInfoView> UserInfoView::create(Rect frame)
{
    return std::make_shared<UserInfoView>(frame);
}

UserInfoView::UserInfoView(Rect frame)
    : View(frame)
{
    setOpaque(true);
    setBackgroundColor(Color::clear());
}

void UserInfoView::setUser(std::shared_ptr<UserInfo> user)
{
    m_user = std::move(user);
    setNeedsDisplay();
}

void UserInfoView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void UserInfoView::draw(Context& context)
{
    // The one null check for the member; everything called from here on relies on it.
    if (!m_user)
        return;
    // Numbers without a case, among them the initial 0 as well as 10 and 12, get the normal list
    // row.
    switch (m_type) {
    case 1: return drawRect_UserInfo(context);
    case 2: return drawRect_myprofile(context);
    case 3: return drawRect_mail_userInfo(context);
    case 4: return drawRect_wholookme_userInfo(context);
    case 5: return drawRect_Location_notify(context);
    case 6: return drawRect_v_member(context);
    case 7: return drawRect_Chat(context);
    case 8: return drawRect_Impress(context);
    case 9: return drawRect_Map(context);
    case 11: return drawRect_FindFate(context);
    case 13: return drawRect_ChramRank(context);
    case 14: return drawRect_Shake(context);
    case 15: return drawRect_MeetList(context);
    case 16: return drawRect_Notify(context);
    default: return drawRect_Normal(context);
    }
}

// The third line decides where the other two go. A distance other than 0 wins over a search label,
// and either one moves the two profile lines up to y 33 and 48; with neither, they sit lower, at
// 48 and 62.
void UserInfoView::drawRect_Normal(Context& context)
{
    drawListHead(context);
    if (!beginProfileLines(context, lineGrey()))
        return;
    if (m_user->distance != 0) {
        drawTwoLayouts(context, { 70, 33 }, { 70, 48 });
        return drawDistanceMark(context, { 70, 65 }, m_user->distanceAndDirctionDesc());
    }
    if (m_user->searchLable.empty())
        return drawTwoLayouts(context, { 70, 48 }, { 70, 62 });
    drawTwoLayouts(context, { 70, 33 }, { 70, 48 });
    context.setFillColor(accentRose());
    drawLine(context, m_user->searchLable, { 70, 63 });
}

// This style does not ask for the age, so its lines and number appear for a member of unknown age
// too, and its dark grey stays the same on a highlighted row.
void UserInfoView::drawRect_UserInfo(Context& context)
{
    context.drawImage(image("line.png"), { 0, 75, 320, 3 });
    drawAvatar(context, { 5, 5 });
    context.setFillColor(Color::darkGrayColor());
    auto font = Font::systemFont(15);
    for (auto [layout, y] : { std::pair { 1, 5.0 }, std::pair { 2, 29.0 } }) {
        // These two lines go straight to the context instead of through drawLine, so the check for
        // empty text has to be made here.
        auto line = m_user->quickDesFor(layout);
        if (!line.empty())
            context.drawText(line, Point { 70, y }, 240, font, 8, nullptr, LineBreakMode::TruncatingTail);
    }
    auto number = kit::format(kit::localized("user_UID_f").c_str(), memberNumber(*m_user));
    drawText(context, number, { 70, 52 }, Font::systemFont(14));
    drawServiceFlags(context);
}

void UserInfoView::drawRect_myprofile(Context& context)
{
    auto signedIn = ShareData::sharedInstance().curUserInfo();
    // The placeholder depends on the signed-in user, not on m_user: someone who has an avatar sees
    // the loading picture, while someone without one, or no signed-in user at all, leads to the
    // picture for adding a photo. It matters only while m_user has no avatar image.
    drawAvatar(context, { 5, 5 }, signedIn && signedIn->hasAvatar ? "image_loading_m.png" : "add-photo.png");
    if (!m_user->nickName.empty()) {
        auto title =
            kit::format(kit::localized("user_nickname_number").c_str(), m_user->nickName, memberNumber(*m_user));
        context.setFillColor(nameGrey());
        // The shift is 18 here instead of the usual 20 because the badge starts at x 68: it ends
        // at 86 and the name begins at 88.
        drawBadgeAndName(context, { { 68, 6 }, { 70, 5 }, 18 }, title, Font::systemFont(17));
    }
    context.setFillColor(lineGrey()); // Own profile lines stay grey on a highlighted row.
    if (!m_user->birthday.empty())
        drawLine(context, m_user->quickDesFor(5), { 70, 35 });
    if (!m_user->degree.empty())
        drawTextInBox(context, m_user->quickDesFor(6), { 70, 55, 220, 50 }, infoLineFont());
}

void UserInfoView::drawRect_mail_userInfo(Context& context)
{
    drawPlainHead(context, 12);
    if (!beginProfileLines(context, lineGrey()))
        return;
    drawTwoLayouts(context, { 70, 40 }, { 70, 60 });
}

void UserInfoView::drawRect_wholookme_userInfo(Context& context)
{
    drawAvatar(context, { 5, 5 });
    context.setFillColor(Color::black());
    drawBadgeAndName(context, { { 68, 6 }, { 68, 5 } }, m_user->nickName, infoNameFont());
    if (!beginProfileLines(context, Color::lightGrayColor()))
        return;
    // extData is one text field that the styles read differently: here it is the time of the
    // visit, in style 5 the intimacy count, in style 6 the certification level and in style 9
    // whether there is a car. Without a visit time this row ends after the name.
    if (m_user->extData.empty())
        return;
    drawTwoLayouts(context, { 70, 28 }, { 70, 43 });
    context.setFillColor(accentRed());
    drawLine(context, kit::format(kit::localized("who_look_me_time").c_str(), m_user->extData), { 70, 58 });
}

void UserInfoView::drawRect_Location_notify(Context& context)
{
    drawAvatar(context, { 10, 34 });
    context.setFillColor(Color::black());
    drawBadgeAndName(context, { { 68, 36 }, { 68, 34 } }, m_user->nickName, Font::boldSystemFont(15));
    // Asks stopsAtAge directly instead of returning through beginProfileLines, since an early
    // return would skip the divider below.
    if (!stopsAtAge())
        drawIntimacy(context);
    // The divider closes every row, also one cut short by an unknown age.
    Rect whole = bounds();
    context.drawImage(image("more_intimate_split"), { 0, whole.height() - 6, whole.width(), 6 });
}

void UserInfoView::drawIntimacy(Context& context) const
{
    setLineColor(context, Color::grayColor());
    if (m_user->extData.empty())
        return;
    drawTwoLayouts(context, { 68, 67 }, { 68, 82 });
    auto small = Font::systemFont(10);
    context.setFillColor(Color::black());
    drawText(context, kit::localized("intimate_count"), { 13, 116 }, small);
    double countX = 13 + TextMeasurer::sizeOfText(kit::localized("more_intimate_history"), small).width;
    context.setFillColor(accentCrimson());
    drawTextInBox(context, m_user->extData, { countX, 109, 35, 22 }, Font::boldSystemFont(20),
        kit::ui::TextAlignment::Center);
}

void UserInfoView::drawRect_v_member(Context& context)
{
    drawListHead(context, false);
    // Sets the line colour without beginProfileLines, so this style draws its lines and stars for
    // a member of unknown age as well.
    setLineColor(context, lineGrey());
    drawTwoLayouts(context, { 70, 33 }, { 70, 48 });
    drawCertificationStars(context);
}

// Draws the strip of empty stars whole and then the full stars over it, clipped to the level's
// share of the width. At level 3 a strip 60 points wide is clipped to 3 * 60 / 5 = 36 points, so
// three of five stars appear filled.
void UserInfoView::drawCertificationStars(Context& context) const
{
    auto label = kit::format("%@: ", kit::localized("search_certification"));
    context.setFillColor(accentRed());
    drawText(context, label, { 70, 64 }, infoLineFont());
    Point strip { 70 + certificationLabelWidth(label), 64 };
    context.drawImageAtPoint(image("star_0.png"), strip);
    // Clamping keeps the clip within the strip: a level of 8 fills it like 5, and a negative one
    // leaves it empty like 0.
    int level = std::clamp(kit::intValueOfText(m_user->extData), 0, kFullCertification);
    if (level == 0)
        return;
    auto fullStars = image("star_1.png");
    Size size = fullStars->size();
    // The clip would also cut off whatever is drawn later in this pass, so it is confined between
    // saving and restoring the state.
    context.saveGState();
    context.clipToRect({ strip.x, strip.y, level * size.width / kFullCertification, size.height });
    context.drawImageAtPoint(fullStars, strip);
    context.restoreGState();
}

void UserInfoView::drawRect_Chat(Context& context)
{
    drawPlainHead(context, 10);
    if (!beginProfileLines(context, lineGrey()))
        return;
    auto& user = *m_user;
    drawLine(context, UserInfo::joinDescriptions({ user.ageDescription(), user.wholeLocationDescription() }),
        { 70, 48 });
    drawLine(context, UserInfo::joinDescriptions({ user.marriageDescription(), user.eduDescription() }) + " ",
        { 70, 62 });
}

void UserInfoView::drawRect_Impress(Context& context)
{
    drawListHead(context);
    if (!beginProfileLines(context, lineGrey()))
        return;
    drawTwoLayouts(context, { 70, 33 }, { 70, 48 });
    drawImpressTags(context);
}

// Lays the tags side by side from x 70 with 10 points between them, until x 250 is reached. With
// three tags 60 points wide, the first starts at 70, the second at 140 and the third at 210, where
// only 40 points are left and its tail is truncated; the next start would be 280, so the loop
// ends.
void UserInfoView::drawImpressTags(Context& context) const
{
    if (!m_user->arrayImpress.is_array())
        return;
    auto font = Font::boldSystemFont(13);
    double offset = 0;
    for (const auto& impression : m_user->arrayImpress) {
        int value = kit::intValue(impression).value_or(0);
        // An impression that cannot be read as an integer becomes 0 and is skipped. It must not be
        // looked up, because impressRecord also reads a record without an id as 0 and would match
        // it.
        const kit::Value* record = value == 0 ? nullptr : impressRecord(value);
        if (!record)
            continue;
        int impressId = getIntValueForKey(*record, "id", 0);
        // A negative id has no place in the colour cycle, so such a tag keeps the colour of the
        // tag before it, or the line colour if it is the first.
        if (impressId >= 1)
            context.setFillColor(impressColor(impressId));
        auto desc = getStringValueForKey(*record, "desc", "");
        double x = 70 + offset;
        Size size = TextMeasurer::sizeOfText(desc, font);
        drawTextInBox(context, desc, { x, 65, std::min(size.width, kImpressLimit - x), size.height }, font);
        offset += size.width + 10;
        // Stopping here also keeps the box width above positive, since the next tag would start at
        // or beyond the limit.
        if (70 + offset >= kImpressLimit)
            return;
    }
}

// Searches the records in order, so the first one wins if an id occurs twice. The result points
// into m_impressAry and is valid only until setImpressAry replaces that value; null means there is
// no such record.
const kit::Value* UserInfoView::impressRecord(int impressId) const
{
    if (!m_impressAry.is_array())
        return nullptr;
    for (const auto& record : m_impressAry) {
        if (getIntValueForKey(record, "id", 0) == impressId)
            return &record;
    }
    return nullptr;
}

void UserInfoView::drawRect_Map(Context& context)
{
    drawListHead(context);
    if (!beginProfileLines(context, lineGrey()))
        return;
    auto& user = *m_user;
    bool hasHouse = kit::intValueOfText(user.house) != 0;
    bool hasCar = kit::intValueOfText(user.extData) != 0;
    bool hasHousing = hasHouse || hasCar;
    // Having both a house and a car gets a combined description, having one gets its own, and
    // having neither leaves the text empty and the line out.
    auto housing = hasHouse && hasCar ? user.quickDesFor(9) : hasHouse ? user.buildDescription() : hasCar ? user.autoDescription() : "";
    bool far = user.distance != 0;
    // A distance mark takes the lowest place at y 65, so the text lines move up to make room for
    // it. Without housing the single profile line uses the lower position, next to where the mark
    // would be, and the upper one stays blank.
    Point upper { 70, far ? 33.0 : 48.0 };
    Point lower { 70, far ? 48.0 : 62.0 };
    drawLine(context, user.quickDesFor(8), hasHousing ? upper : lower);
    if (hasHousing)
        drawLine(context, housing, lower);
    if (far)
        drawDistanceMark(context, { 70, 65 }, user.distanceDesc());
}

void UserInfoView::drawRect_FindFate(Context& context)
{
    drawListHead(context);
    if (!beginProfileLines(context, lineGrey()))
        return;
    drawTwoLayouts(context, { 70, 48 }, { 70, 62 });
}

void UserInfoView::drawRect_ChramRank(Context& context)
{
    drawAvatar(context, { 65, 4 });
    context.setFillColor(hexColor(0x555555));
    if (!m_user->nickName.empty()) {
        // 186 is the name's start at 128 plus 58 points kept free on the right: in a view 320
        // points wide the name gets 134 points and ends at x 262.
        context.drawText(m_user->nickName, Point { 128, 19 }, bounds().width() - 186, Font::systemFont(14),
            LineBreakMode::TruncatingTail);
    }
    context.setFillColor(hexColor(0x828282));
    drawText(context, kit::localized("more_gift_charmvalueDesc"), { 128, 43 }, Font::systemFont(12));
}

void UserInfoView::drawRect_Shake(Context& context)
{
    // No colour is set: the whole row is drawn in the context's default colour.
    drawAvatar(context, { 5, 5 });
    drawText(context, m_user->nickName, { 65, 5 }, infoNameFont());
    drawTwoLayouts(context, { 65, 28 }, { 65, 43 });
    drawDistanceMark(context, { 65, 60 }, m_user->distanceAndDirctionDesc());
}

void UserInfoView::drawRect_MeetList(Context& context)
{
    drawPlainHead(context, 10);
    if (!beginProfileLines(context, lineGrey()))
        return;
    drawTwoLayouts(context, { 70, 48 }, { 70, 62 });
}

void UserInfoView::drawRect_Notify(Context& context)
{
    drawListHead(context);
    // The latest message shows even when the rest of the profile is unknown.
    context.setFillColor(accentPink());
    drawText(context, m_user->mostRecentMessage, { 70, 63 }, Font::boldSystemFont(13));
    if (!beginProfileLines(context, lineGrey()))
        return;
    drawTwoLayouts(context, { 70, 33 }, { 70, 48 });
}

void UserInfoView::drawAvatar(Context& context, Point corner, const char* missingImage) const
{
    auto avatar = m_user->avatarImage ? m_user->avatarImage : image(missingImage);
    context.drawImage(avatar, { corner, { kAvatarWidth, kAvatarHeight } });
}

// Service 40 is asked first, so a member with both services shows its badge and not the one for
// service 2.
std::shared_ptr<Image> UserInfoView::serviceBadge() const
{
    if (m_user->hasService(40))
        return image("mail_sender_zshy.PNG");
    if (m_user->hasService(2))
        return image("mail_sender_gjhy.PNG");
    return nullptr;
}

// The placement is taken by value, so the shift affects this call alone. In a list head the badge
// covers x 70 to 88 and the name moves from 70 to 90. The caller sets the name's colour
// beforehand, and the badge appears even if the name is empty.
void UserInfoView::drawBadgeAndName(Context& context, NamePlacement placement, const std::string& name,
    const Font& font) const
{
    if (auto badge = serviceBadge()) {
        context.drawImage(badge, { placement.badge, { kInfoBadgeSide, kInfoBadgeSide } });
        placement.name.x += placement.shiftWithBadge;
    }
    drawText(context, name, placement.name, font);
}

void UserInfoView::drawListHead(Context& context, bool withUnreadMark) const
{
    drawAvatar(context, { 10, 10 });
    context.setFillColor(nameGrey());
    drawBadgeAndName(context, { { 70, 11 }, { 70, 10 } }, m_user->nickName, infoNameFont());
    if (withUnreadMark)
        drawUnreadMark(context);
}

void UserInfoView::drawUnreadMark(Context& context) const
{
    // The mark sits in the lower right corner of an avatar drawn at (10, 10): its right edge, 47 +
    // 18 = 65, matches the avatar's, 10 + 55.
    if (m_user->hasService(999))
        context.drawImage(image("mail_unread_iphone.png"), { 47, 60, kInfoBadgeSide, kInfoBadgeSide });
}

void UserInfoView::drawPlainHead(Context& context, double nameY) const
{
    drawAvatar(context, { 10, 10 });
    context.setFillColor(nameGrey());
    drawText(context, m_user->nickName, { 70, nameY }, infoNameFont());
}

// A profile line in the line font. The row's buttons lie on the view: a line ends before a button
// beside it (with an ellipsis) instead of running under it, and one longer than the view (narrowed
// by its row's accessory) ends the same way instead of being cut mid-letter at its edge.
void UserInfoView::drawLine(Context& context, const std::string& text, Point at) const
{
    if (text.empty())
        return;
    const auto font = infoLineFont();
    // Equals the view's width when no button is beside the line, which is how the next condition
    // tells the two cases apart. With a button at x 260, a line starting at 70 ends at 256 and
    // gets 186 points.
    const double right = roomRightOf(at, TextMeasurer::lineHeight(font));
    // The text is measured only when no button limits the line. std::max covers a button that
    // begins less than 4 points after the line, where the room would come out negative.
    if (right < bounds().width() || at.x + TextMeasurer::widthOfText(text, font) > right)
        context.drawText(text, at, std::max(0.0, right - at.x), font, LineBreakMode::TruncatingTail);
    else
        context.drawText(text, at, font);
}

double UserInfoView::roomRightOf(Point at, double lineHeight) const
{
    constexpr double gap = 4;
    double right = bounds().width();
    for (const auto& view : subviews()) {
        // A subview limits the line only if it is visible, begins to the right of the line's start
        // and overlaps the line's height. One that merely touches the line's top or bottom edge
        // does not count.
        const Rect frame = view->frame();
        if (!view->isHidden() && frame.minX() > at.x && frame.minY() < at.y + lineHeight && frame.maxY() > at.y)
            right = std::min(right, frame.minX() - gap);
    }
    return right;
}

void UserInfoView::drawTwoLayouts(Context& context, Point first, Point second) const
{
    drawLine(context, m_user->quickDesFor(4), first);
    drawLine(context, m_user->quickDesFor(7), second);
}

void UserInfoView::drawDistanceMark(Context& context, Point corner, const std::string& distance) const
{
    context.drawImage(image("listuser_dis.png"), { corner, { 8, 10 } });
    // The text begins 4 points after the 8 point wide icon and 2 points above its top.
    drawLine(context, distance, { corner.x + 12, corner.y - 2 });
}

void UserInfoView::drawServiceFlags(Context& context) const
{
    // Flags are 15 points wide and 21 apart, and services the member lacks leave no gap: with only
    // 150 and 2 they stand at x 170 and 191. All seven would end at 311.
    double x = 170;
    for (const auto& flag : kServiceFlags) {
        if (!m_user->hasService(flag.service))
            continue;
        context.drawImage(image(flag.imageName), { x, 52, 15, 15 });
        x += 21;
    }
}

bool UserInfoView::stopsAtAge() const
{
    // An age of 0 stands for unknown.
    return m_user->age == 0;
}

bool UserInfoView::beginProfileLines(Context& context, const Color& normal) const
{
    // On false the colour is left as it was, and the callers return without drawing their profile
    // lines.
    if (stopsAtAge())
        return false;
    setLineColor(context, normal);
    return true;
}

void UserInfoView::setLineColor(Context& context, const Color& normal) const
{
    context.setFillColor(m_highlighted ? Color::whiteColor() : normal);
}

} // namespace zelmora
