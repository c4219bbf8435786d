#pragma once

// The values the client is built with that are neither service hosts (ServiceHosts) nor per-member
// settings: the words shared with the service for the version-check and registration tokens, the
// keys of the statistics and messenger packages, the install report's host and the application's
// store identifier and the tablet edition's store page. The defaults below are the built-in values; the bundle resource "Settings.json"
// (a dictionary under the same key names, every key optional) replaces any of them, so a build for
// another service changes a file rather than code. An empty install-report host turns the report off.

#include "kit/foundation/ValueFwd.h"

#include <string>

namespace zelmora {

struct AppSettings {
    std::string versionCheckWord = "zelmoraupdate";  // "versionCheckWord"
    std::string registrationWord = "zelmorajoinus";  // "registrationWord"
    std::string statisticsAppKey = "5f3a9c01e7";     // "statisticsAppKey"
    std::string messengerAppId = "zelmoramessenger"; // "messengerAppId"
    std::string installReportHost = "http://127.0.0.1:18085"; // "installReportHost"
    std::string storeAppId = "100000001";            // "storeAppId"
    std::string tabletStorePath = "/app/zelmora-hd"; // "tabletStorePath": the tablet edition on the store host
    std::string webCredentialPrefix = "zelmora.test"; // "webCredentialPrefix": the word in front of the web-page credential rh
    std::string chatPayWord = "zp"; // "chatPayWord": the two letters inside the pay-per-chat signature rh
    std::string vipInfoWord = "zelmoravipkey";       // "vipInfoWord": the word inside the featured-members token
    std::string customerServicePhone = "4000000000"; // "customerServicePhone": called from the basic-information editor
    // The application as the two microblog services know it: the OAuth 2.0 service's key, secret
    // and registered redirect address; the OAuth 1.0 service's consumer key, secret and the
    // callback address its authorization page returns to (the only address a verifier is read from).
    std::string oauth2AppKey = "3141592653";                               // "oauth2AppKey"
    std::string oauth2AppSecret = "8f2c41d0a9b37e65c1f04d82b6a9e371";      // "oauth2AppSecret"
    std::string oauth2RedirectUri = "http://zelmora.test/share/oauth2";    // "oauth2RedirectUri"
    std::string oauth1ConsumerKey = "5d1e8a07c3f94b26a0e7d3c9b81f4a62";    // "oauth1ConsumerKey"
    std::string oauth1ConsumerSecret = "c7a3e9f15b0d48e2a6f31c9d07b5e84a"; // "oauth1ConsumerSecret"
    std::string oauth1CallbackUrl = "http://zelmora.test/share/oauth1";    // "oauth1CallbackUrl"

    // Read from the bundle on first use; main thread (read what a worker needs before starting it).
    static const AppSettings& shared();
    static void setShared(AppSettings settings);
    // The defaults with every text entry of `dictionary` under a known key put in; other entries
    // are ignored.
    static AppSettings fromValue(const kit::Value& dictionary);
};

} // namespace zelmora
