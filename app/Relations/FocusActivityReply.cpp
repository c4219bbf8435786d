/*
 * Turns a raw feed reply into a typed page; absent fields fall back to a refused result, no
 * further page and an empty list of activities.
 */
#include "Relations/FocusActivityReply.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

FocusActivityReply FocusActivityReply::read(const kit::Value& reply)
{
    FocusActivityReply page;
    page.retcode = getIntValueForKey(reply, "retcode", 0);
    page.nextPage = getIntValueForKey(reply, "next_flag", 0) != 0;
    for (const auto& activity : getArrayValueForKey(reply, "dynamic", kit::Value::array())) {
        if (activity.is_object())
            page.activities.push_back(activity);
    }
    return page;
}

} // namespace zelmora
