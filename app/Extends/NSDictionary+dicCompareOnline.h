#pragma once

// Sort order of the chat's online list: by the online-from code "m", larger first, so that members
// online on a mobile device come first.

#include "Extends/ComparisonResult.h"
#include "kit/foundation/ValueFwd.h"

namespace zelmora {

ComparisonResult dicCompareFrom(const kit::Value& receiver, const kit::Value& other);

} // namespace zelmora
