#pragma once

// The device and login record held by the shared state: credentials, login token, application
// version and language, channel and client numbers, push token, last location, badge count and the
// open-identity and microblog tokens. The password lives in memory only: nothing here is archived,
// logged or put into the user defaults (the keychain item "zelmora" is its only store). The
// microblog's access token and secret are kept in the keychain; values an earlier version left in
// the user defaults move there on the first load and are deleted from the defaults.

#include <cstdint>
#include <string>

namespace zelmora {

class DeviceInfo {
public:
    // Version and language from the bundle and the user defaults, the microblog tokens from the
    // keychain, channel 1 and client 11.
    DeviceInfo();

    void loadDefaultQQKey();
    // Empty values remove the keychain items.
    void saveDefaultQQKey();

    std::string account;
    std::string password;
    std::string token;
    std::string appVer;
    std::string appLang;
    bool hasNewVersion = false;
    std::string deviceToken;
    uint32_t channelID = 1;
    uint32_t clientID = 11;
    double latitude = 0;
    double longitude = 0;
    bool locationed = false;
    int32_t bangeNumber = 0;
    std::string QQTokenKey;
    std::string QQTokenSecret;
    std::string location;
    std::string subLoacation;
    int32_t loginType = 0; // A LoginType.
    std::string rh;
    std::string ch;
    bool isOverEDGE = false;

private:
    void moveQQKeyOutOfDefaults();
};

} // namespace zelmora
