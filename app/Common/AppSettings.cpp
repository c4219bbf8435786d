/*
 * Lays the texts of a bundled dictionary over the defaults of AppSettings, driven by a table that
 * pairs each key with a field. One optional holds the shared result: `shared` fills it on first
 * use, and a `setShared` that comes earlier keeps the bundle from being read at all.
 */
#include "Common/AppSettings.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/Value.h"

#include <optional>

namespace zelmora {

namespace {

// The member pointer lets one loop assign every listed field. A new setting needs a row in the
// table besides its field, or the dictionary cannot change it.
struct SettingEntry {
    const char* key;
    std::string AppSettings::*field;
};

const SettingEntry kEntries[] = {
    { "versionCheckWord", &AppSettings::versionCheckWord },
    { "registrationWord", &AppSettings::registrationWord },
    { "statisticsAppKey", &AppSettings::statisticsAppKey },
    { "messengerAppId", &AppSettings::messengerAppId },
    { "installReportHost", &AppSettings::installReportHost },
    { "storeAppId", &AppSettings::storeAppId },
    { "tabletStorePath", &AppSettings::tabletStorePath },
    { "webCredentialPrefix", &AppSettings::webCredentialPrefix },
    { "chatPayWord", &AppSettings::chatPayWord },
    { "vipInfoWord", &AppSettings::vipInfoWord },
    { "customerServicePhone", &AppSettings::customerServicePhone },
    { "oauth2AppKey", &AppSettings::oauth2AppKey },
    { "oauth2AppSecret", &AppSettings::oauth2AppSecret },
    { "oauth2RedirectUri", &AppSettings::oauth2RedirectUri },
    { "oauth1ConsumerKey", &AppSettings::oauth1ConsumerKey },
    { "oauth1ConsumerSecret", &AppSettings::oauth1ConsumerSecret },
    { "oauth1CallbackUrl", &AppSettings::oauth1CallbackUrl },
};

std::optional<AppSettings>& sharedSettings()
{
    // Empty means not loaded yet, which differs from loaded with nothing but defaults.
    static std::optional<AppSettings> settings;
    return settings;
}

AppSettings loadFromBundle()
{
    auto path = kit::Bundle::main().pathForResource("Settings", "json");
    // A missing file is an ordinary case and gives the defaults without a warning, unlike a file
    // that holds no dictionary.
    if (!path)
        return {};
    auto document = kit::Archive::read(*path);
    if (!document || !document->is_object()) {
        kit::log::warning("settings: Settings.json is no dictionary; the built-in values stay");
        return {};
    }
    return AppSettings::fromValue(*document);
}

} // namespace

const AppSettings& AppSettings::shared()
{
    auto& settings = sharedSettings();
    if (!settings)
        settings = loadFromBundle();
    return *settings;
}

void AppSettings::setShared(AppSettings settings)
{
    // Once loaded, this assigns into the same object, so references handed out by `shared` see the
    // new values, while pointers into the old texts may no longer hold.
    sharedSettings() = std::move(settings);
}

AppSettings AppSettings::fromValue(const kit::Value& dictionary)
{
    AppSettings settings;
    for (const auto& entry : kEntries) {
        const kit::Value* value = kit::findValue(dictionary, entry.key);
        // A value of another type keeps the default: "storeAppId": 123 without quotes changes
        // nothing.
        if (value && value->is_string())
            settings.*entry.field = value->get<std::string>();
    }
    return settings;
}

} // namespace zelmora
