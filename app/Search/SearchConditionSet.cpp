/*
 * Keeps the form's choices in m_set from opening to saving. The constructor fills in defaults,
 * which loadDefaultSearchCondition replaces or takeMatchSettings partly overwrites.
 * clearLockedConditions has to run after the load, since a stored set can bring house and car
 * back. Picker reports then change the entries, and the set leaves as request text or as an
 * archive entry.
 */
#include "Search/SearchConditionSet.h"

#include "Common/ZelmoraLocalData.h"
#include "Extends/NSDictionary+Additions.h"
#include "Search/SearchConditionModle.h"
#include "Search/SearchConditionText.h"

#include "kit/foundation/Archive.h"

#include <algorithm>

namespace zelmora {

namespace {

// The two codes differ for education and place: profile "133" fills "104", while "136" and "137"
// fill "100" and "101".
struct MatchField {
    const char* code;      // In the condition set.
    const char* matchCode; // In the member's profile.
    const char* fallback;
};

constexpr MatchField kMatchFields[] = {
    { "127", "127", "18" }, { "128", "128", "22" }, { "129", "129", "160" }, { "130", "130", "0" },
    { "132", "132", "0" }, { "104", "133", "0" }, { "100", "136", "0" }, { "101", "137", "0" },
};

} // namespace

// A pair is listed by its first code only; "101", "128" and "130" are stored along with the code
// before them.
const std::vector<std::string>& SearchConditionSet::searchBasicArray()
{
    static const std::vector<std::string> codes { "2", "100", "127", "129", "104", "114", "132", "121", "122" };
    return codes;
}

const std::vector<std::string>& SearchConditionSet::searchMoreArray()
{
    static const std::vector<std::string> codes { "117", "118", "116", "106", "110", "107", "184", "102", "111", "119" };
    return codes;
}

bool SearchConditionSet::isPairTag(int tag)
{
    return tag == 100 || tag == 102 || tag == 127 || tag == 129;
}

SearchConditionSet::SearchConditionSet(std::string_view province, std::string_view city)
{
    m_set = { { "127", "18" }, { "128", "22" }, { "104", "30" }, { "129", "160" }, { "2", "m" },
        { "100", std::string(province) }, { "101", std::string(city) } };
}

bool SearchConditionSet::loadDefaultSearchCondition()
{
    auto stored = SearchConditionModle::storedConditionSet();
    if (!stored)
        return false;
    // Emptied only once a stored set is known, so a false result keeps the defaults. A value
    // without a text form stays in the set as an empty text.
    m_set = kit::Value::object();
    for (const auto& [code, value] : stored->items())
        m_set[code] = kit::stringValue(value).value_or("");
    return true;
}

void SearchConditionSet::takeMatchSettings(const kit::Value& infoDic, std::string_view ownSex)
{
    for (const auto& field : kMatchFields)
        m_set[field.code] = getWholeStringValueForKey(infoDic, field.matchCode, field.fallback);
    m_set["2"] = ownSex == "m" ? "f" : "m";
}

// An absent code reads as empty, not "0", and also goes through didSelectValue, where erasing it
// changes nothing.
void SearchConditionSet::clearLockedConditions()
{
    for (int tag : { kHouseTag, kCarTag }) {
        if (valueFor(std::to_string(tag)) != "0")
            didSelectValue("0", "0", tag);
    }
}

// A pair keeps its zeros: tag 127 with "18" and "0" stores "127" as "18" and "128" as "0". A
// single code set to "0" is erased instead and so drops out of the request text.
void SearchConditionSet::didSelectValue(const std::string& value, const std::string& secondValue, int propertyTag)
{
    auto code = std::to_string(propertyTag);
    if (isPairTag(propertyTag)) {
        m_set[code] = value;
        m_set[std::to_string(propertyTag + 1)] = secondValue;
    } else if (value == "0") {
        m_set.erase(code);
    } else {
        m_set[code] = value;
    }
}

void SearchConditionSet::setValue(const std::string& code, std::string value)
{
    m_set[code] = std::move(value);
}

std::string SearchConditionSet::valueFor(std::string_view code) const
{
    return getWholeStringValueForKey(m_set, code, "");
}

// Tests presence, not value, so a place pair stored as "0" still counts.
bool SearchConditionSet::holdsAnyOf(const std::vector<std::string>& codes) const
{
    return std::any_of(codes.begin(), codes.end(), [this](const std::string& code) { return m_set.contains(code); });
}

std::string SearchConditionSet::generateSearchCondition(const kit::Value& reference) const
{
    return SearchConditionText::fromStoredSet(m_set, reference);
}

kit::Status SearchConditionSet::saveSearchCondition() const
{
    auto path = ZelmoraLocalData::getCurrentUserStoreagePath(kArchiveName);
    auto archive = kit::Archive::read(path);
    // An archive that cannot be read or is not an object is replaced by a new one holding just
    // this set.
    kit::Value root = archive && archive->is_object() ? std::move(*archive) : kit::Value::object();
    root[kArchiveKey] = m_set;
    return kit::Archive::write(path, root);
}

} // namespace zelmora
