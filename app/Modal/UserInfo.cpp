/*
 * Turns a member's raw codes and numbers into short display texts, and answers questions on sex,
 * services and lock state. An unknown age, height or birthday gives the empty text;
 * quickDesParts() picks and orders the texts by layout, and joinDescriptions() drops the empty
 * ones before choosing a format. The distance texts switch from metres to kilometres just above 10
 * km, except distanceSimpleRealDesc(), which switches at 1 km. The age texts read the age field,
 * so generateAge() has to run first where the age is to come from the birthday.
 */
#include "Modal/UserInfo.h"

#include "Modal/CodeDictionaries.h"
#include "Modal/InterceptProducts.h"
#include "Modal/ServiceHtml.h"
#include "kit/foundation/DateFormatter.h"
#include "kit/foundation/Format.h"
#include "kit/foundation/Localized.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace zelmora {

namespace {

constexpr const char* kTwoPartFormat = "%@ | %@";
constexpr const char* kThreePartFormat = "%@ | %@ | %@";
constexpr const char* kFourPartFormat = "%@ | %@ | %@ | %@";
constexpr const char* kFivePartFormat = "%@ | %@ |%@ | %@ | %@"; // The missing blank is the layout's own.

// Tenths of a kilometre, truncated toward zero. The product is taken in single precision, as the
// distance is held, so that 0.45 km reads as 4.5 tenths and not 4.4999. A distance from a reply may
// be any number, infinity too: one past what an int counts reads as the largest.
int tenthsOf(float kilometres)
{
    float tenths = kilometres * 10.0f;
    constexpr float kBeyondInt = 2147483648.0f; // 2^31: every float below it converts.
    return tenths < kBeyondInt ? static_cast<int>(tenths) : std::numeric_limits<int>::max();
}

// Distances up to 10 km show in steps of 100 m, never below 500 m.
int steppedMetres(float kilometres)
{
    // 1.27 km gives 12 tenths and so 1200 m; 0.45 km gives 4 and is raised to 500 m. Callers must
    // first rule out more than 100 tenths, since the capped value from tenthsOf() would overflow
    // when multiplied by 100.
    int tenths = tenthsOf(kilometres);
    return tenths < 5 ? 500 : tenths * 100;
}

} // namespace

// An unset sex counts as male here, while sexDesc() gives no text for it.
bool UserInfo::isMan() const
{
    return sex.empty() || sex == "m";
}

bool UserInfo::hasService(int32_t serviceId) const
{
    return hasServiceFrom(serviceId, serviceId);
}

bool UserInfo::hasServiceFrom(int32_t low, int32_t high) const
{
    if (!arrayService.is_array())
        return false;
    return std::any_of(arrayService.begin(), arrayService.end(), [&](const kit::Value& element) {
        auto service = kit::intValue(element);
        return service && *service >= low && *service <= high;
    });
}

void UserInfo::addSerVice(uint32_t serviceId)
{
    if (hasService(static_cast<int32_t>(serviceId)))
        return;
    // Appending needs an array, so a value of any other kind is replaced by an empty one first.
    if (!arrayService.is_array())
        arrayService = kit::Value::array();
    arrayService.push_back(serviceId);
}

std::string UserInfo::desFor(const std::string& valueCode, const char* property) const
{
    return CodeDictionaries::shared().getUserinfoDesFor(valueCode, property);
}

std::string UserInfo::marriageDescription() const { return desFor(marriage, "105"); }
std::string UserInfo::eduDescription() const { return desFor(degree, "104"); }
std::string UserInfo::locationDescription() const { return desFor(location, "100"); }
std::string UserInfo::incomeDescription() const { return desFor(salary, "114"); }
std::string UserInfo::zodiacDescription() const { return desFor(zodiac, "117"); }
std::string UserInfo::buildDescription() const { return desFor(house, "121"); }
std::string UserInfo::autoDescription() const { return desFor(extData, "122"); }

std::string UserInfo::wholeLocationDescription() const
{
    return CodeDictionaries::shared().joinPlaceNames(desFor(location, "100"), desFor(subLocation, "101"));
}

std::string UserInfo::ageDescription() const
{
    if (age == 0)
        return {};
    return kit::format("%d%@", age, kit::localized("age_desc"));
}

// No height is known as 0: the summaries leave it out rather than show "0 cm".
std::string UserInfo::heightDescription() const
{
    if (height == 0)
        return {};
    return kit::format("%d%@", height, kit::localized("cm_desc"));
}

// The birthday is month and day without a separator, split after two characters: "0915" gives "09"
// and "15". Fewer than three characters would leave no day part.
std::string UserInfo::bornDescription() const
{
    if (birthday.size() < 3)
        return {};
    auto format = kit::localized("personal_born_format");
    return kit::format(format.c_str(), birthday_year, birthday.substr(0, 2), birthday.substr(2));
}

std::string UserInfo::birthDesc() const
{
    if (birthday.size() < 3)
        return {};
    return kit::format("%@-%@-%@", birthday_year, birthday.substr(0, 2), birthday.substr(2));
}

// The order within a layout is the order in the joined text. An unknown layout gives no parts,
// which joinDescriptions() turns into the empty text.
std::vector<std::string> UserInfo::quickDesParts(int32_t layout) const
{
    switch (layout) {
    case 1: return { ageDescription(), marriageDescription(), eduDescription(), heightDescription() };
    case 2: return { wholeLocationDescription(), incomeDescription() };
    case 3: return { ageDescription(), marriageDescription(), wholeLocationDescription(), eduDescription(), buildDescription() };
    case 4: return { ageDescription(), heightDescription(), wholeLocationDescription() };
    case 5: return { bornDescription(), zodiacDescription(), heightDescription() };
    case 6: return { eduDescription(), wholeLocationDescription(), marriageDescription() };
    case 7: return { eduDescription(), incomeDescription() };
    case 8:
        if (age == 0) // An unknown age is left out rather than shown as a number.
            return { eduDescription(), incomeDescription() };
        return { ageDescription(), eduDescription(), incomeDescription() };
    case 9: return { buildDescription(), autoDescription() };
    }
    return {};
}

std::string UserInfo::quickDesFor(int32_t layout) const
{
    // These layouts give nothing at all without an age, whereas layout 8 only leaves the age out.
    bool needsAge = layout == 1 || layout == 3 || layout == 4;
    if (needsAge && age == 0)
        return {};
    return joinDescriptions(quickDesParts(layout));
}

std::string UserInfo::joinDescriptions(const std::vector<std::string>& parts)
{
    std::vector<std::string> known;
    std::copy_if(parts.begin(), parts.end(), std::back_inserter(known), [](const auto& part) { return !part.empty(); });
    // The format follows the count of known parts, not the layout: layout 3 with one part empty
    // uses the four-part format. Six or more known parts would give the empty text, so a longer
    // layout needs a new case here.
    switch (known.size()) {
    case 1:
        return known[0];
    case 2:
        return kit::format(kTwoPartFormat, known[0], known[1]);
    case 3:
        return kit::format(kThreePartFormat, known[0], known[1], known[2]);
    case 4:
        return kit::format(kFourPartFormat, known[0], known[1], known[2], known[3]);
    case 5:
        return kit::format(kFivePartFormat, known[0], known[1], known[2], known[3], known[4]);
    }
    return {};
}

std::string UserInfo::metresOrKilometres(const char* kilometresKey, const char* metresKey) const
{
    // The tenths are already truncated, so 10.05 km counts as 100 and reads as 10000 m, while 10.2
    // km takes the kilometre format.
    if (tenthsOf(distance) > 100)
        return kit::format(kit::localized(kilometresKey).c_str(), static_cast<double>(distance));
    return kit::format(kit::localized(metresKey).c_str(), steppedMetres(distance));
}

std::string UserInfo::distanceDesc() const
{
    if (distance <= 0)
        return kit::localized("location_distance_unknown");
    return metresOrKilometres("location_distance_format_1", "location_distance_format_2");
}

std::string UserInfo::distanceSimpleDesc() const
{
    if (distance <= 0)
        return {};
    return metresOrKilometres("location_distance_format_s_1", "location_distance_format_s_2");
}

std::string UserInfo::distanceSimpleRealDesc() const
{
    if (distance <= 0)
        return kit::localized("location_distance_unknown");
    if (distance < 1) {
        // Not stepped and without the 500 m floor: 0.25 km gives 250.
        int metres = static_cast<int>(distance * 1000.0f);
        return kit::format(kit::localized("location_distance_format_s_2").c_str(), metres);
    }
    return kit::format(kit::localized("location_distance_format_s_1").c_str(), static_cast<double>(distance));
}

std::string UserInfo::distanceAndDirctionDesc() const
{
    // Zero is a known distance here, unlike in distanceDesc(), and reads as 500 m.
    if (distance < 0)
        return kit::localized("location_distance_unknown");
    std::string directionText = directionDesc();
    if (tenthsOf(distance) > 100) {
        auto format = kit::localized("location_distance_dir_format_1");
        return kit::format(format.c_str(), directionText, static_cast<double>(distance));
    }
    auto format = kit::localized("location_distance_dir_format_2");
    return kit::format(format.c_str(), directionText, steppedMetres(distance));
}

std::string UserInfo::directionDesc() const
{
    if (direction.empty())
        return {};
    int code = kit::intValueOfText(direction);
    if (code < 0 || code > 8) // A code the table has no text for shows nothing, not a key.
        return {};
    return kit::localized("direction_format_" + std::to_string(code));
}

std::optional<std::string> UserInfo::sexDesc() const
{
    if (sex == "f")
        return kit::localized("sex_female");
    if (sex == "m")
        return kit::localized("sex_male");
    return std::nullopt;
}

std::string UserInfo::mostRecentDateString() const
{
    return kit::DateFormatter("MM-dd HH:mm").stringFromDate(kit::Date(static_cast<double>(mostRecentDate)));
}

void UserInfo::generateAge()
{
    // Without a birthday the age already held stays, while a birthday with no usable year resets
    // it to 0.
    if (birthday.empty())
        return;
    int birthYear = kit::intValueOfText(birthday_year);
    if (birthYear <= 0) {
        age = 0;
        return;
    }
    auto today = kit::TimeZone::process().components(kit::Date::now());
    std::string monthAndDay = kit::format("%.2d%.2d", today.month, today.day);
    // The texts are compared character by character, which matches calendar order because month
    // and day are padded to two digits. On 1 March 2020 a birthday "0915" in 1990 gives 30 - 1 =
    // 29, as "0301" sorts before "0915". A birth year ahead of today would give a negative count,
    // which is held at 0.
    int years = today.year - birthYear - (monthAndDay < birthday ? 1 : 0);
    age = static_cast<uint32_t>(std::max(years, 0));
}

void UserInfo::shortNoteUnescapingFromHTML()
{
    if (shortNote.empty())
        return;
    shortNote = serviceHtmlToPlainText(shortNote);
}

void UserInfo::checkLockInfo()
{
    bool lockableNotice = msgType == 103 || msgType == 104 || msgType == 1300 || msgType == 1301;
    // Worked out afresh from the products held at this moment, so it must be called again after
    // InterceptProducts is filled or cleared, or when msgType changes.
    isLocked = lockableNotice && InterceptProducts::shared().hasInterceptProducts("wholookme");
}

} // namespace zelmora
