#pragma once

// The one record of the service's hosts. Every request, web page and socket takes its host from
// here, never from a literal. The defaults point at 127.0.0.1, where the local stand-in of the
// service answers; ZELMORA_* environment variables override them, and the program's options
// override those:
//
//   --api-host URL         ZELMORA_API_HOST          main API host
//   --api2-host URL        ZELMORA_API2_HOST         second API host (/geo/...)
//   --web-host URL         ZELMORA_WEB_HOST          web pages host
//   --mobile-web-host URL  ZELMORA_MOBILE_WEB_HOST   mobile web host
//   --chat-host NAME       ZELMORA_CHAT_HOST         chat server host name
//   --chat-port N          ZELMORA_CHAT_PORT         chat server port
//   --chat-redirect-hosts NAME,NAME  ZELMORA_CHAT_REDIRECT_HOSTS  other chat hosts the server may
//                                                    redirect the chat link to (default: none)
//   --marker-host URL      ZELMORA_MARKER_HOST       host of the marker pages web views watch for
//   --ad-host URL          ZELMORA_AD_HOST           advertisement host
//   --store-host URL       ZELMORA_STORE_HOST        application store host
//   --oauth1-open-host URL ZELMORA_OAUTH1_OPEN_HOST  OAuth 1.0 microblog: token calls and authorization page
//   --oauth1-api-host URL  ZELMORA_OAUTH1_API_HOST   OAuth 1.0 microblog: posts
//   --oauth2-host URL      ZELMORA_OAUTH2_HOST       OAuth 2.0 microblog: authorization, token and posts
//   --watermark-host URL   ZELMORA_WATERMARK_HOST    photo watermark service (featured photos at a size)
//
// URL hosts are a scheme and an authority without a trailing "/" ("http://127.0.0.1:18080"), so
// a caller writes apiHost + "/sign/signoninfo.php".

#include "kit/foundation/Result.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

struct ServiceHosts {
    std::string apiHost = "http://127.0.0.1:18080";
    std::string apiHost2 = "http://127.0.0.1:18081";
    std::string webHost = "http://127.0.0.1:18082";
    std::string mobileWebHost = "http://127.0.0.1:18083";
    std::string chatHost = "127.0.0.1";
    std::uint16_t chatPort = 18090;
    std::string chatRedirectHosts; // Comma-separated host names.
    std::string markerHost = "http://127.0.0.1:18084";
    std::string adHost = "http://127.0.0.1:18085";
    std::string storeHost = "http://127.0.0.1:18086";
    std::string oauth1OpenHost = "http://127.0.0.1:18087";
    std::string oauth1ApiHost = "http://127.0.0.1:18087";
    std::string oauth2Host = "http://127.0.0.1:18087";
    std::string watermarkHost = "http://127.0.0.1:18082"; // The stand-in serves it beside the web pages.

    // The hosts in force for the process; set once at start-up, before other threads read them.
    static const ServiceHosts& shared();
    static void setShared(ServiceHosts hosts);

    // `getenv` reads one variable (nothing when unset); tests pass their own.
    using EnvironmentReader = std::function<std::optional<std::string>(const char* name)>;
    static kit::Status applyEnvironment(ServiceHosts& hosts, const EnvironmentReader& getenv);
    // Takes the options above ("--name value" or "--name=value") out of `arguments` and leaves the rest.
    static kit::Status applyArguments(ServiceHosts& hosts, std::vector<std::string>& arguments);
    // Defaults, then the process environment, then `arguments`; installed as shared() on success.
    static kit::Status configure(std::vector<std::string>& arguments);

    // `path` ("/sign/signoninfo.php") on the shared main or second API host: how requests name their
    // addresses.
    static std::string apiUrl(const char* path);
    static std::string api2Url(const char* path);

    // Whether the chat link may follow a server's redirect to `host`: the chat host or one of the
    // redirect hosts, compared without regard to case.
    bool isChatHost(std::string_view host) const;

    // `address` normalised as a web page's (an http or https URL, "http://" supplied), when it lies
    // on one of the service's own hosts: host and port compared, the host without regard to case.
    // Every page opened from an address that the service's replies hand over goes through this.
    std::optional<std::string> ownServiceAddress(std::string_view address) const;
};

} // namespace zelmora
