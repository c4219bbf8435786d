/*
 * Converts the member's cupid arrow record to and from a small archived object. Both directions
 * share one path and the same keys, and a key is written just when its field is set, so a missing
 * key reads back as the default.
 */
#include "Fate/CupidDate.h"

#include "Common/ZelmoraLocalData.h"
#include "Extends/NSDictionary+Additions.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

namespace zelmora {

namespace {

constexpr const char* kUsedKey = "UsedCupidArrow";
constexpr const char* kDateKey = "Date";
constexpr const char* kYes = "YES";

} // namespace

CupidDate CupidDate::read()
{
    auto archived = kit::Archive::read(ZelmoraLocalData::getCurrentUserStoreagePath(kFileName));
    CupidDate record;
    if (!archived || !archived->is_object())
        return record;
    record.usedCupidArrow = getWholeStringValueForKey(*archived, kUsedKey, "") == kYes;
    // A missing or non-numeric date leaves the field empty, while the flag read above still
    // stands.
    if (auto date = archived->find(kDateKey); date != archived->end() && date->is_number())
        record.date = kit::Date(date->get<double>());
    return record;
}

bool CupidDate::write() const
{
    kit::Value archived = kit::Value::object();
    if (date)
        archived[kDateKey] = date->timeIntervalSince1970();
    if (usedCupidArrow)
        archived[kUsedKey] = kYes;
    auto written = kit::Archive::write(ZelmoraLocalData::getCurrentUserStoreagePath(kFileName), archived);
    if (written.isError())
        kit::log::warning("cupid: " + written.error().message);
    return !written.isError();
}

} // namespace zelmora
