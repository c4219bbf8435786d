#include "Modal/DeviceInfo.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/UserDefaults.h"

namespace zelmora {

DeviceInfo::DeviceInfo()
    : appVer(kit::stringValue(kit::Bundle::main().objectForInfoDictionaryKey("CFBundleVersion")).value_or(""))
    , appLang(kit::UserDefaults::standard().firstPreferredLanguage())
{
    loadDefaultQQKey();
}

void DeviceInfo::loadDefaultQQKey()
{
    auto& defaults = kit::UserDefaults::standard();
    QQTokenKey = defaults.stringForKey("QQTokenKey").value_or("");
    QQTokenSecret = defaults.stringForKey("QQTokenSecret").value_or("");
}

void DeviceInfo::saveDefaultQQKey()
{
    auto& defaults = kit::UserDefaults::standard();
    defaults.setString("QQTokenKey", QQTokenKey);
    defaults.setString("QQTokenSecret", QQTokenSecret);
    if (!defaults.synchronize())
        kit::log::warning("user defaults: the microblog tokens could not be saved");
}

} // namespace zelmora
