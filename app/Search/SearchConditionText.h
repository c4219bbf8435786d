#pragma once

// The `condition` texts of a condition search, as the service reads them: JSON objects written in a
// fixed layout. Each comes from one source, in this order of precedence:
//
//   the stored set      {"<name>":"<value>",...,"income_more_than":1,"edu_more_than":1,"avatar":1}
//                       names from the search reference list, values as stored
//   the match settings  {"sex":"f","min_age":18,"max_age":22,"min_height":160,"max_height":0,
//                        "marriage":0,"education":0,"work_location":11,"avatar":1}
//                       the member's own fields 127..130, 132, 133, 136; the other sex
//   the default by sex  {"work_location":11,"work_sublocation":1105,"sex":"f","min_age":18,
//                        "max_age":22,"avatar":1}   (women 18-22 for men and visitors, men 22-35
//                                                    for women; the device's province and city)
//
// Every text put inside is escaped for JSON first, so a value holding a quote stays one value; a
// value for an unquoted slot that is not a plain number goes in as a JSON string.

#include "kit/foundation/ValueFwd.h"

#include <string>
#include <string_view>

namespace zelmora {

class SearchConditionText {
public:
    // Codes of the set that the reference list does not name are left out.
    static std::string fromStoredSet(const kit::Value& conditionSet, const kit::Value& reference);
    // A missing field counts as "0".
    static std::string fromMatchSettings(const kit::Value& infoDic, std::string_view ownSex);
    static std::string byOwnSex(std::string_view ownSex, std::string_view province, std::string_view city);

    // A text as a JSON string, quotes included.
    static std::string quoted(std::string_view text);
    // A plain number as it is; anything else as a JSON string.
    static std::string unquoted(std::string_view text);
};

} // namespace zelmora
