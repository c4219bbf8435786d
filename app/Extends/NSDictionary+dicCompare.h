#pragma once

// Sort order of member dictionaries by distance ("dis", kilometres), nearest first; a member without
// a distance counts as 0 and sorts to the front.

#include "Extends/ComparisonResult.h"
#include "kit/foundation/ValueFwd.h"

namespace zelmora {

ComparisonResult dicCompare(const kit::Value& receiver, const kit::Value& other);

} // namespace zelmora
