/*
 * Turns one entry of the application list into an AppInfo, passing an empty string as the fallback
 * for each text field. The icon picture stays null here, and a later download fills it in.
 */
#include "Promotion/AppInfo.h"

#include "Extends/NSDictionary+Additions.h"

namespace zelmora {

AppInfo AppInfo::fromEntry(std::string key, const kit::Value& entry)
{
    AppInfo info;
    info.appId = std::move(key);
    info.app = getWholeStringValueForKey(entry, "app", "");
    info.appName = getStringValueForKey(entry, "name", "");
    info.imageURLString = getWholeStringValueForKey(entry, "icon", "");
    info.downloadURLString = getWholeStringValueForKey(entry, "download", "");
    info.description = getStringValueForKey(entry, "description", "");
    return info;
}

} // namespace zelmora
