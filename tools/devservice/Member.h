#pragma once

// A member of the stand-in service, with the profile values the client reads by field code.

#include <cstdint>
#include <map>
#include <string>

namespace devservice {

struct Member {
    std::int64_t uid = 0;
    std::string account; // Lower-cased e-mail address or mobile number; empty for identity-only members.
    std::string mobile;
    std::string nickname;
    std::string sex = "m";
    int birthYear = 1990;
    std::string birthday = "0101"; // MMdd
    std::string province = "11";
    std::string city = "1105";
    int height = 170;
    int weight = 0;
    std::string degree = "30";
    std::string marriage = "1";
    std::string income = "20";
    std::string zodiac;
    std::string house;
    std::string note;
    std::string avatarFile; // Under the files folder's "avatar"; empty without an avatar.
    int status = 1;
    std::int64_t lastLogin = -1;
    int unreadMail = 0;
    // Profile fields the member edited (field code -> text), shown over the values above.
    std::map<std::string, std::string> fields;
};

} // namespace devservice
