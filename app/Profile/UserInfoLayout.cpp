/*
 * Turns raw profile data into the heights and texts the member page shows. Nothing is kept between
 * calls, but the field texts and labels also draw on the shared ShareData instance. A row's code
 * ties its two columns together: fieldValue takes it for the value and fieldName for the label.
 */
#include "Profile/UserInfoLayout.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Modal/UserInfo.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"
#include "kit/media/TextMeasurer.h"


namespace zelmora {

namespace {

// A taller introduction folds: its unfolded row also makes room for the fold control.
constexpr double kFoldLimit = 64;
constexpr double kPadding = 10;
constexpr double kPaddingWithControl = 25;
constexpr double kUnbounded = 1e7;

// The result points into `dictionary` and is good only while that lives unchanged. Null means a
// missing key or a value that is not an object.
const kit::Value* entry(const kit::Value& dictionary, const std::string& code)
{
    if (!dictionary.is_object())
        return nullptr;
    auto found = dictionary.find(code);
    return found == dictionary.end() ? nullptr : &*found;
}

} // namespace

// The limit is tested with the small padding, but a folding note gets the large one. A height of
// 54 gives 64 and no fold; 55 gives 65, over the limit, so the row becomes 55 + 25 = 80.
UserInfoLayout::NoteFold UserInfoLayout::noteFold(double measuredHeight)
{
    if (measuredHeight + kPadding > kFoldLimit)
        return { measuredHeight + kPaddingWithControl, true };
    return { measuredHeight + kPadding, false };
}

UserInfoLayout::NoteFold UserInfoLayout::noteFoldFor(const std::string& note, double pageWidth)
{
    // The height is left practically unbounded so that the whole text is measured; a page 320 wide
    // leaves 280 for it.
    auto size = kit::ui::TextMeasurer::sizeOfText(note, kit::ui::Font::systemFont(kNoteFontSize),
        { pageWidth - 2 * kNoteSideInset, kUnbounded }, kit::ui::LineBreakMode::WordWrap);
    return noteFold(size.height);
}

std::string UserInfoLayout::lastLoginText(const kit::Value& userinfo, bool signedIn)
{
    const auto* value = entry(userinfo, "233");
    if (!signedIn || !value || !value->is_number())
        return kit::localized("user_info_header_tip_1");
    auto seconds = value->get<double>();
    // Tested before formatting, or the marker -1 would come out as a date.
    if (seconds == -1)
        return kit::localized("user_info_header_tip_2");
    return kit::DateFormatter("yyyy-MM-dd HH:mm").stringFromDate(kit::Date(seconds));
}

std::optional<std::string> UserInfoLayout::fieldValue(const std::string& code,
    const std::optional<kit::Value>& userInfoDic, const UserInfo& member)
{
    if (!userInfoDic)
        return std::nullopt;
    const auto& share = ShareData::sharedInstance();
    // The number comes from the member, not the reply: uid 42 reads "1000042". Widening before the
    // addition keeps the sum from overflowing an int.
    if (kit::intValueOfText(code) == 1)
        return std::to_string(int64_t(member.uid) + kMemberNumberOffset);
    // For a man the value still comes from "124", but its description is looked up under "2124".
    if (code == "124" && member.isMan()) {
        const auto* looks = entry(*userInfoDic, "124");
        return share.quickGetUserinfoDesFor(looks ? *looks : kit::Value(), "2124", kit::localized("unfilled"));
    }
    auto text = share.getDesForProperty(code, *userInfoDic);
    // A missing key counts as 0 and fails its test, so "106" is appended only when the reply holds
    // both.
    if (code == "105" && getIntValueForKey(*userInfoDic, "105", 0) > 1 && getIntValueForKey(*userInfoDic, "106", 0) > 0)
        text += kit::format(",%@", share.getDesForProperty("106", *userInfoDic));
    return text;
}

std::string UserInfoLayout::fieldName(const std::string& code)
{
    const auto& names = ShareData::sharedInstance().propertyDictionary();
    return names ? getStringValueForKey(*names, code, "") : std::string();
}

} // namespace zelmora
