#include "Extends/NSDictionary+dicCompareOnline.h"

#include "kit/foundation/ValueConversions.h"

namespace zelmora {

namespace {

int onlineFrom(const kit::Value& member)
{
    const kit::Value* from = kit::findValue(member, "m");
    return from ? kit::intValue(*from).value_or(0) : 0;
}

} // namespace

ComparisonResult dicCompareFrom(const kit::Value& receiver, const kit::Value& other)
{
    return compareAscending(onlineFrom(other), onlineFrom(receiver));
}

} // namespace zelmora
