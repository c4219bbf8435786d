#pragma once

// Sort orders of member dictionaries. dicCompare: by distance ("dis", kilometres), nearest first; a
// member without a distance counts as 0 and sorts to the front. dicCompareFrom: by the integer
// "m" (where the member is online), largest first; a member without one counts as 0.

#include "Extends/ComparisonResult.h"
#include "kit/foundation/Value.h"

namespace zelmora {

ComparisonResult dicCompare(const kit::Value& receiver, const kit::Value& other);
ComparisonResult dicCompareFrom(const kit::Value& receiver, const kit::Value& other);

} // namespace zelmora
