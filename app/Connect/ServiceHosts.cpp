/*
 * Keeps the process's service hosts and fills them from settings. A single table ties each option
 * and environment variable to its field, and both sources go through applySetting(), which checks
 * a value before storing it. configure() collects everything in a local record and installs it
 * last, so a bad setting leaves the shared one as it was. The remaining methods build API
 * addresses from the record or test whether a host or address belongs to it.
 */
#include "Connect/ServiceHosts.h"

#include "Connect/NSURL+MQAdditions.h"

#include "kit/foundation/CommandLine.h"
#include "kit/foundation/Text.h"
#include "kit/net/Url.h"

#include <charconv>
#include <cstdlib>

namespace zelmora {

namespace {

struct Setting {
    const char* option;
    const char* variable;
    // The port needs its own branch because it is a number, while this pointer can only name a
    // string field.
    std::string ServiceHosts::*field; // Null for the chat port.
};

const Setting kSettings[] = {
    { "--api-host", "ZELMORA_API_HOST", &ServiceHosts::apiHost },
    { "--api2-host", "ZELMORA_API2_HOST", &ServiceHosts::apiHost2 },
    { "--web-host", "ZELMORA_WEB_HOST", &ServiceHosts::webHost },
    { "--mobile-web-host", "ZELMORA_MOBILE_WEB_HOST", &ServiceHosts::mobileWebHost },
    { "--chat-host", "ZELMORA_CHAT_HOST", &ServiceHosts::chatHost },
    { "--chat-port", "ZELMORA_CHAT_PORT", nullptr },
    { "--chat-redirect-hosts", "ZELMORA_CHAT_REDIRECT_HOSTS", &ServiceHosts::chatRedirectHosts },
    { "--marker-host", "ZELMORA_MARKER_HOST", &ServiceHosts::markerHost },
    { "--ad-host", "ZELMORA_AD_HOST", &ServiceHosts::adHost },
    { "--store-host", "ZELMORA_STORE_HOST", &ServiceHosts::storeHost },
    { "--oauth1-open-host", "ZELMORA_OAUTH1_OPEN_HOST", &ServiceHosts::oauth1OpenHost },
    { "--oauth1-api-host", "ZELMORA_OAUTH1_API_HOST", &ServiceHosts::oauth1ApiHost },
    { "--oauth2-host", "ZELMORA_OAUTH2_HOST", &ServiceHosts::oauth2Host },
    { "--watermark-host", "ZELMORA_WATERMARK_HOST", &ServiceHosts::watermarkHost },
};

ServiceHosts& sharedHosts()
{
    static ServiceHosts hosts;
    return hosts;
}

bool isHostUrl(std::string_view text)
{
    auto url = kit::Url::parse(text);
    return url && url->isHttp() && !url->host().empty() && url->rawPath().empty() && !url->query();
}

kit::Status applySetting(ServiceHosts& hosts, const Setting& setting, const std::string& value)
{
    if (!setting.field) {
        unsigned port = 0;
        auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), port);
        // The whole text must be the number: "18090x" stops before its end and is refused. "70000"
        // parses, but is above 65535 and would be cut by the cast below.
        if (error != std::errc() || end != value.data() + value.size() || port == 0 || port > 65535)
            return kit::makeError(std::string(setting.option) + ": not a port: " + value);
        hosts.chatPort = static_cast<std::uint16_t>(port);
        return kit::ok();
    }
    // The two chat fields hold bare host names, so they are only checked for being non-empty.
    bool isUrlField = setting.field != &ServiceHosts::chatHost && setting.field != &ServiceHosts::chatRedirectHosts;
    if (value.empty() || (isUrlField && !isHostUrl(value)))
        return kit::makeError(std::string(setting.option) + ": not a host like http://127.0.0.1:18080: " + value);
    hosts.*setting.field = value;
    return kit::ok();
}

bool sameHost(const kit::Url& address, const std::string& hostUrl)
{
    // Only host and port decide; path and query of the address play no part, and a host setting
    // that does not parse matches nothing.
    auto host = kit::Url::parse(hostUrl);
    return host && kit::text::toLowerAscii(host->host()) == kit::text::toLowerAscii(address.host())
        && host->effectivePort() == address.effectivePort();
}

} // namespace

const ServiceHosts& ServiceHosts::shared()
{
    return sharedHosts();
}

std::string ServiceHosts::apiUrl(const char* path)
{
    return shared().apiHost + path;
}

std::string ServiceHosts::api2Url(const char* path)
{
    return shared().apiHost2 + path;
}

void ServiceHosts::setShared(ServiceHosts hosts)
{
    // Assigns into the same object, so references handed out by shared() stay valid and show the
    // new values.
    sharedHosts() = std::move(hosts);
}

kit::Status ServiceHosts::applyEnvironment(ServiceHosts& hosts, const EnvironmentReader& getenv)
{
    // Stops at the first bad value; fields set before it keep their new values in `hosts`.
    for (const auto& setting : kSettings) {
        if (auto value = getenv(setting.variable))
            KIT_TRY(applySetting(hosts, setting, *value));
    }
    return kit::ok();
}

kit::Status ServiceHosts::applyArguments(ServiceHosts& hosts, std::vector<std::string>& arguments)
{
    // Options are taken out of a copy, so after an error the caller's arguments are still
    // complete.
    std::vector<std::string> rest = arguments;
    for (const auto& setting : kSettings) {
        KIT_TRY_ASSIGN(value, kit::CommandLine::takeOption(rest, setting.option));
        if (value)
            KIT_TRY(applySetting(hosts, setting, *value));
    }
    arguments = std::move(rest);
    return kit::ok();
}

kit::Status ServiceHosts::configure(std::vector<std::string>& arguments)
{
    ServiceHosts hosts;
    KIT_TRY(applyEnvironment(hosts, [](const char* name) -> std::optional<std::string> {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }));
    // Runs after the environment, so an option overwrites the variable for the same field.
    KIT_TRY(applyArguments(hosts, arguments));
    setShared(std::move(hosts));
    return kit::ok();
}

bool ServiceHosts::isChatHost(std::string_view host) const
{
    // Without this, an empty host could match an empty piece of the redirect list, such as the
    // middle of "a,,b".
    if (host.empty())
        return false;
    auto wanted = kit::text::toLowerAscii(host);
    if (kit::text::toLowerAscii(chatHost) == wanted)
        return true;
    for (const auto& name : kit::text::split(chatRedirectHosts, ",")) {
        // Names are trimmed, so "a.example, b.example" matches both hosts.
        if (kit::text::toLowerAscii(kit::text::trim(name)) == wanted)
            return true;
    }
    return false;
}

std::optional<std::string> ServiceHosts::ownServiceAddress(std::string_view address) const
{
    auto url = smartURLForMyString(address);
    if (!url)
        return std::nullopt;
    // The chat, OAuth and watermark hosts are not in this list, so an address is not accepted for
    // lying on one of them.
    for (const std::string* host :
        { &apiHost, &apiHost2, &webHost, &mobileWebHost, &markerHost, &adHost, &storeHost }) {
        if (sameHost(*url, *host))
            return url->absoluteString();
    }
    return std::nullopt;
}

} // namespace zelmora
