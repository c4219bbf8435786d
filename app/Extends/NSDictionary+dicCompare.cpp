#include "Extends/NSDictionary+dicCompare.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

ComparisonResult dicCompare(const kit::Value& receiver, const kit::Value& other)
{
    return compareAscending(getFloatValueValueForKey(receiver, "dis", 0), getFloatValueValueForKey(other, "dis", 0));
}

} // namespace zelmora
