#pragma once

// The values the client is built with that are neither service hosts (ServiceHosts) nor per-member
// settings: the words shared with the service for the version-check and registration tokens, the
// keys of the statistics and messenger packages, the install report's host and the application's
// store identifier and the tablet edition's store page. The defaults below are the built-in values; the bundle resource "Settings.json"
// (a dictionary under the same key names, every key optional) replaces any of them, so a build for
// another service changes a file rather than code. An empty install-report host turns the report off.

#include "kit/foundation/Value.h"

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

    // Read from the bundle on first use; main thread (read what a worker needs before starting it).
    static const AppSettings& shared();
    static void setShared(AppSettings settings);
    // The defaults with every text entry of `dictionary` under a known key put in; other entries
    // are ignored.
    static AppSettings fromValue(const kit::Value& dictionary);
};

} // namespace zelmora
