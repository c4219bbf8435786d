/*
 * Turns an activity dictionary into the item that FocusInfoView draws. initWithDictionary reads
 * the shared fields first, then passes the dictionary to the branch for its type code, which sets
 * currentType and the texts to draw. The place branch relies on that order, because it asks the
 * screen about the member by uid. The text of changed profile fields is put together later, on the
 * first call of baseInfoDesc, from type, intro and detail, and is then kept. Field names and the
 * texts of value codes come from the tables in ShareData.
 */
#include "Relations/FocusInfo.h"

#include "Common/ShareData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Extends/ShownText.h"
#include "Relations/FocusInfoContainer.h"

#include "kit/foundation/Date.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Text.h"
#include "kit/foundation/TimeZone.h"

namespace zelmora {

namespace {

// Used when the reply carries no distance. It has to stay above kMiddleDistance, or a change of
// unknown distance would count as near.
constexpr float kUnknownDistance = 10000;
constexpr float kNearDistance = 500;
constexpr float kMiddleDistance = 2000;
constexpr size_t kTimeTextStart = 2; // Just after the two-character word for today or yesterday.
constexpr size_t kTimeTextLength = 5;

std::string text(const kit::Value& dictionary, const char* key, const char* fallback = "")
{
    return getStringValueForKey(dictionary, key, fallback);
}

// A code, a number or a time, read whole: a cut one would be another.
std::string wholeText(const kit::Value& dictionary, const char* key, const char* fallback = "")
{
    return getWholeStringValueForKey(dictionary, key, fallback);
}

// The display text of a value code of a property; empty when the code has none.
std::string codeText(const kit::Value& value, std::string_view property)
{
    return ShareData::sharedInstance().getUserinfoDesFor(value, property);
}

std::string codeText(const std::string& value, std::string_view property)
{
    // Wrapping the code in a Value selects the overload above; passing the string as it is would
    // call this function again without end.
    return codeText(kit::Value(value), property);
}

std::string label(const std::string& key)
{
    const auto& names = ShareData::sharedInstance().propertyDictionary();
    // The name table may not be there yet; the label is then empty, and generalEntry drops the
    // field.
    return names ? getStringValueForKey(*names, key, "") : std::string();
}

std::string unfilledEntry(const std::string& name)
{
    return kit::format("%@:%@;", name, kit::localized("unfilled"));
}

// A text value shows by its code text, or as it is when it has none, or as unfilled for "0"; an
// array as the code texts of its elements joined by ","; any other value adds nothing.
std::string generalEntry(const std::string& name, const std::string& key, const kit::Value& value)
{
    std::string shown;
    if (value.is_string()) {
        const auto& code = value.get_ref<const std::string&>();
        shown = codeText(value, key);
        // The code text is tried first, so "0" reads as unfilled only for a property that has no
        // text of its own for it.
        if (shown.empty())
            shown = code == "0" ? kit::localized("unfilled") : code;
    } else if (value.is_array()) {
        std::vector<std::string> texts;
        for (const auto& element : value)
            texts.push_back(codeText(kit::stringValue(element).value_or(""), key));
        shown = kit::text::join(texts, ",");
    } else
        return {};
    // A field without a label is left out, even when its value has a text.
    if (name.empty())
        return {};
    return kit::format("%@:", name) + kit::format("%@;", shown);
}

// A time word followed by the time: the five characters after the word, as far as there are any.
std::string dayTime(const std::string& serverTime, const char* key)
{
    // The offset counts from the start of the text, so the day word has to come first:
    // "今天14:30:05" yields "14:30".
    return kit::format(kit::localized(key).c_str(), kit::text::substring(serverTime, kTimeTextStart, kTimeTextLength));
}

} // namespace

std::shared_ptr<FocusInfo> FocusInfo::initWithDictionary(const kit::Value& dictionary,
    const std::shared_ptr<FocusInfoContainer>& container)
{
    auto item = std::make_shared<FocusInfo>();
    item->controllerContainer = container;
    item->avatarURL = getWholeStringValueForKey(dictionary, "avatar", "0");
    item->sex = wholeText(dictionary, "sex", "0");
    item->nickName = text(dictionary, "nick", "0");
    item->uid = uint32_t(getIntValueForKey(dictionary, "uid", 0));
    item->changeTime = newTimeString(wholeText(dictionary, "ctime", "0"));
    // Hidden until a branch below claims the item, so an unlisted code, a repeated place change or
    // an unlisted service stays hidden without further work.
    item->currentType = kHidden;
    item->type = wholeText(dictionary, "type", "0");

    const auto& code = item->type;
    // A code shorter than two characters gets an empty prefix, which matches neither family,
    // instead of being cut past its end.
    auto prefix = kit::text::utf16Length(code) >= 2 ? kit::text::substringTo(code, 2) : std::string();
    if (prefix == "10" || prefix == "11" || code == "401")
        item->readProfileChange(dictionary);
    else if (code == "503") {
        item->currentType = kPhotos;
        for (const auto& photo : getArrayValueForKey(dictionary, "photourl", kit::Value::array()))
            item->updateArrayPhotos.push_back(getWholeStringValueForKey(photo, "url", ""));
    } else if (code == "504") {
        item->currentType = kAvatar;
        item->updateAvatar = getWholeStringValueForKey(dictionary, "avatar", "");
    } else if (code == "901")
        item->readFeature(dictionary, kIntimate);
    else if (code == "902")
        item->readFeature(dictionary, kShake);
    else if (code == "903")
        item->readFeature(dictionary, kMap);
    else if (code == "904")
        item->readFeature(dictionary, kQLove);
    else if (code == "905") {
        item->currentType = kState;
        item->subType = kSignedIn;
        item->desc = text(dictionary, "last_login");
    } else if (code == "906")
        item->readPlaceChange(dictionary);
    else if (code == "801") {
        item->currentType = kBirthday;
        item->birthDayLeft = wholeText(dictionary, "day");
    } else if (code == "701")
        item->readService(dictionary);
    return item;
}

void FocusInfo::readProfileChange(const kit::Value& dictionary)
{
    currentType = kBaseInfo;
    desc = text(dictionary, "desc");
    intro = getDictionaryValueForKey(dictionary, "intro", kit::Value::object());
    // A missing or null detail leaves the optional unset, and buildBaseInfoDesc then adds nothing
    // for it.
    if (const auto* value = kit::findValue(dictionary, "detail"); value && !value->is_null())
        detail = kit::stringValue(*value);
    if (detail)
        ShownText::cut(*detail);
}

void FocusInfo::readFeature(const kit::Value& dictionary, int32_t feature)
{
    currentType = kFeature;
    subType = feature;
    desc = text(dictionary, "desc");
}

void FocusInfo::readPlaceChange(const kit::Value& dictionary)
{
    // Asking the screen also marks the member as seen, so it happens before the distance is read.
    // When the screen is already gone there is nobody to ask, and the change is read as a first
    // one.
    auto container = controllerContainer.lock();
    if (container && container->isMutableDistanceByUid(kit::format("%d", uid)))
        return;
    currentType = kState;
    intro = getDictionaryValueForKey(dictionary, "intro", kit::Value::object());
    float metres = getFloatValueValueForKey(intro, "dis", kUnknownDistance);
    auto arrive = text(intro, "arrive");
    // Both limits are inclusive: 500 gives kWithin500, 501 and 2000 give kWithin2000, and 2001
    // goes on to the arrival text.
    if (metres <= kMiddleDistance) {
        subType = metres <= kNearDistance ? kWithin500 : kWithin2000;
        desc = text(intro, "dis_desc");
        return;
    }
    if (arrive.empty()) {
        currentType = kHidden;
        return;
    }
    subType = kMovedAway;
    auto place = wholeText(intro, "location");
    auto subPlace = wholeText(intro, "sublocation");
    // The second lookup needs both codes joined: place "11" with sub-place "01" is looked up as
    // "11" under "100" and as "1101" under "101".
    desc = arrive + codeText(place, "100") + codeText(place + subPlace, "101");
}

void FocusInfo::readService(const kit::Value& dictionary)
{
    desc = text(dictionary, "desc");
    subId = getIntValueForKey(dictionary, "subID", 0);
    // Other services keep the item hidden. The subType is not set here; FocusInfoView derives it
    // from subId when it draws the row.
    if (subId == 40 || subId == 38 || subId == 41)
        currentType = kService;
}

std::string FocusInfo::newTimeString(const std::string& serverTime)
{
    if (kit::text::contains(serverTime, "今天"))
        return dayTime(serverTime, "more_focus_today");
    if (kit::text::contains(serverTime, "昨天"))
        return dayTime(serverTime, "more_focus_yestoday");
    // "2013-05-06 07:08:09" becomes "05-06 07:08". The fallback "0" of a missing time does not
    // parse and gives the empty text.
    auto date = kit::DateFormatter("yyyy-MM-dd HH:mm:ss").dateFromString(serverTime);
    return date ? kit::DateFormatter("MM-dd HH:mm").stringFromDate(*date) : std::string();
}

std::string FocusInfo::generateAgeWithYear(const std::string& year, const std::string& birthDay)
{
    auto today = kit::TimeZone::process().components(kit::Date::now());
    int age = today.year - kit::intValueOfText(year);
    // Both sides are four zero-padded digits, so comparing them as text orders them by date. For
    // year "1990" and birthday "0615", 10 March 2024 gives "0310", which is smaller, so 34 drops
    // to 33; from 15 June on it stays 34.
    if (kit::format("%.2d%.2d", today.month, today.day) < birthDay)
        --age;
    return kit::format("%d", age);
}

const std::string& FocusInfo::baseInfoDesc()
{
    // Later changes to intro, detail or type do not show until setBaseInfoDesc is given an empty
    // optional, which makes the next call build the text again.
    if (!m_baseInfoDesc)
        m_baseInfoDesc = buildBaseInfoDesc();
    return *m_baseInfoDesc;
}

std::string FocusInfo::buildBaseInfoDesc() const
{
    std::string result;
    if (intro.is_object()) {
        for (const auto& [key, value] : intro.items())
            result += fieldEntry(key, value);
    }
    if (detail)
        result += *detail;
    return result;
}

// Fields that belong together share one entry: the leading key fetches its partner from intro, and
// the partner's own turn returns nothing, so that a pair is not listed twice. Keys without a
// special rule for the type end in generalEntry.
std::string FocusInfo::fieldEntry(const std::string& key, const kit::Value& value) const
{
    auto name = label(key);
    if (type == "101") {
        if (key == "5")
            return {};
        if (key == "6") {
            // The age needs both the year and the day; when either is missing or "0" the entry is
            // dropped rather than shown as unfilled.
            auto birthYear = wholeText(intro, "6", "0");
            auto birthDay = wholeText(intro, "5", "0");
            if (birthYear == "0" || birthDay == "0")
                return {};
            return kit::format("%@:%@;", kit::localized("age"), generateAgeWithYear(birthYear, birthDay));
        }
    } else if (type == "105") {
        if (key == "186")
            return {};
        if (key == "185") {
            auto place = codeText(value, "185");
            if (place.empty())
                return unfilledEntry(name);
            // The first half has no closing ";" because the second half brings it, even when "186"
            // has no text.
            return kit::format("%@:%@", name, place)
                + kit::format("%@;", codeText(intro.value("186", kit::Value()), "186"));
        }
        if (key == "102") {
            auto code = wholeText(intro, "102");
            if (code.empty())
                return unfilledEntry(name);
            // The four characters hold two codes: "1101" is looked up as "11" under "100" and
            // whole under "101". Another length, or a half without a text, drops the entry.
            if (kit::text::utf16Length(code) != 4)
                return {};
            auto province = codeText(kit::text::substringTo(code, 2), "100");
            auto city = codeText(code, "101");
            if (province.empty() || city.empty())
                return {};
            return kit::format("%@:%@%@;", name, province, city);
        }
    } else if (type == "401") {
        if (key == "128" || key == "130" || key == "134")
            return {};
        if (key == "127" || key == "129") {
            auto low = wholeText(intro, key.c_str(), "0");
            auto high = wholeText(intro, key == "127" ? "128" : "130", "0");
            // A bound of fewer than two characters, such as the fallback "0", makes the whole
            // range unfilled; "18" and "25" give "18-25".
            if (kit::text::utf16Length(low) < 2 || kit::text::utf16Length(high) < 2)
                return unfilledEntry(name);
            return kit::format("%@:%@-%@;", name, low, high);
        }
        if (key == "133") {
            auto range = codeText(value, "133");
            auto orAbove = wholeText(intro, "134", "0");
            if (kit::text::utf16Length(range) < 2)
                return unfilledEntry(name);
            // The flag in "134" decides the wording: "1" adds the word for above, "0" or a missing
            // flag shows the text alone, and another value drops the entry.
            if (orAbove == "1")
                return kit::format("%@:%@%@;", name, range, kit::localized("above"));
            if (orAbove == "0")
                return kit::format("%@:%@;", name, range);
            return {};
        }
    }
    return generalEntry(name, key, value);
}

} // namespace zelmora
