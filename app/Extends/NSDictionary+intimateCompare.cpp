#include "Extends/NSDictionary+intimateCompare.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

ComparisonResult intimateCompare(const kit::Value& receiver, const kit::Value& other)
{
    return compareAscending(getFloatValueValueForKey(receiver, "ts", 0), getFloatValueValueForKey(other, "ts", 0));
}

} // namespace zelmora
