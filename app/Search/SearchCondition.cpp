/*
 * Writes a search condition out as one JSON text for the search service.
 */
#include "Search/SearchCondition.h"

#include "kit/foundation/Format.h"

namespace zelmora {

// Arguments fill the placeholders strictly by position, so a new key needs its argument at the
// same place in the list. Flags go out as 1 or 0, avatar is fixed at 1, and place codes are
// padded: 7 becomes "07" as a location and "0007" as a sublocation.
std::string SearchCondition::generateSearchCondition() const
{
    // The spaces after education, edu_more_than, level and industry are part of the text the service has always had.
    return kit::format(R"({"sex":"%@","min_age":%d,"max_age":%d,"min_height":%d,"max_height":%d,"income":%d,)"
                       R"("income_more_than":%d,"avatar":1,"marriage":%d,"education":%d, "edu_more_than":%d, "level":%d, )"
                       R"("industry":%d, "astro":%d,"animal":%d,"bloodtype":%d,"work_location":"%.2d",)"
                       R"("work_sublocation":"%.4d","home_location":"%.2d","home_sublocation":"%.4d","children":%d,)"
                       R"("nation":%d,"belief":%d,"house":%d,"car":%d,"online":%d,"company":%d})",
        sex == 0 ? "m" : "f", min_age, max_age, min_height, max_height, income, income_more_than ? 1 : 0, marriage,
        education, edu_more_than ? 1 : 0, level, industry, astro, animal, bloodtype, work_location, work_sublocation,
        home_location, home_sublocation, children, nation, belief, house, car, online ? 1 : 0, company);
}

} // namespace zelmora
