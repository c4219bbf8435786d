#pragma once

// The list of the operator's other applications: a GET of "/app.php" on the main API host,
// catalog 1, "action=client_req&fun=list" with the language ("zh" for a first preferred language of
// "zh-Hans" or "zh-Hant", else "en"), the client and channel ids, the device model and the version.

#include "Promotion/ZMAdRequests.h"

#include <cstdint>
#include <string>

namespace zelmora {

class AppsRequests {
public:
    static constexpr uint32_t CATALOG_APP_LIST = 1;

    static AdRequest appList(const std::string& firstLanguage, uint32_t clientID, uint32_t channelID,
        const std::string& deviceModel, const std::string& version);
    static std::string languageOf(const std::string& firstLanguage);
};

} // namespace zelmora
