/*
 * Builds the request for the application list from values the caller supplies, so nothing here
 * reads the device or the user's settings.
 */
#include "Promotion/AppsRequests.h"

#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"

namespace zelmora {

namespace {

constexpr const char* kAppsAppPath = "/app.php";

} // namespace

std::string AppsRequests::languageOf(const std::string& firstLanguage)
{
    return firstLanguage == "zh-Hans" || firstLanguage == "zh-Hant" ? "zh" : "en";
}

AdRequest AppsRequests::appList(const std::string& firstLanguage, uint32_t clientID, uint32_t channelID,
    const std::string& deviceModel, const std::string& version)
{
    // The arguments fill the placeholders by position, so both must stay in the same order when a
    // parameter is added.
    return { ServiceHosts::shared().apiHost + kAppsAppPath, "GET",
        formatParameters("action=client_req&fun=list&lang=%@&clientid=%d&channelid=%d&deviceinfo=%@&ver=%@",
            languageOf(firstLanguage), clientID, channelID, deviceModel, version),
        CATALOG_APP_LIST };
}

} // namespace zelmora
