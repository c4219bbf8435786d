#pragma once

// The order of encounters: by the time "ts" of two member dictionaries (read as a float, a missing
// one as 0), earliest first.

#include "Extends/ComparisonResult.h"
#include "kit/foundation/ValueFwd.h"

namespace zelmora {

ComparisonResult intimateCompare(const kit::Value& receiver, const kit::Value& other);

} // namespace zelmora
