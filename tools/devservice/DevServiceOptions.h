#pragma once

// The settings of the stand-in service, from its command line.

#include "kit/foundation/Result.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace devservice {

struct DevServiceOptions {
    std::filesystem::path dataDirectory;
    // 0 asks the system for a free port; the ports taken are printed on start.
    std::uint16_t apiPort = 0;
    std::uint16_t geoPort = 0;
    std::uint16_t webPort = 0;
    std::uint16_t mobileWebPort = 0;
    std::uint16_t chatPort = 0;
    std::uint16_t microblogPort = 0;
    std::string demoAccount = "demo@zelmora.local";
    std::string demoPassword = "demo1234";
    // Where the demo members are met, as the client's --location takes it ("LAT,LNG", in degrees):
    // Beijing's Dongcheng district, where several of them live.
    std::string demoLocation = "39.9288,116.4164";
    std::int64_t tokenLifetimeSeconds = 3600;
    bool logToStdout = false;
    // Empty: every client version is current.
    std::string latestVersion;
    std::string updateUrl = "http://127.0.0.1/zelmora/update";
    // Words shared with the client for the registration and version-check tokens; empty: not checked.
    std::string registrationWord;
    std::string versionCheckWord;
    // The word inside the featured-members device token, shared with the client's settings; empty: not checked.
    std::string vipInfoWord = "zelmoravipkey";
    // The fixed prefix of the web-page credential `rh` (the service's web domain name).
    std::string webPrefix = "zelmora.test";
    // The word inside the pay-per-chat signature `rh`, shared with the client's settings.
    std::string chatPayWord = "zp";
    // The client as the two microblog services know it; the same values as the client's settings.
    std::string oauth1ConsumerKey = "5d1e8a07c3f94b26a0e7d3c9b81f4a62";
    std::string oauth1ConsumerSecret = "c7a3e9f15b0d48e2a6f31c9d07b5e84a";
    std::string oauth2AppKey = "3141592653";
    std::string oauth2AppSecret = "8f2c41d0a9b37e65c1f04d82b6a9e371";
    bool splash = true;

    // No value when help was asked for; an error for an unknown or malformed option.
    static kit::Result<std::optional<DevServiceOptions>> parse(int argc, const char* const* argv);
    static std::string helpText();
};

} // namespace devservice
