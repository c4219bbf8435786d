#pragma once

// A member as every list, page and chat screen shows it. The service names member properties by
// numeric profile field codes written as texts ("2" sex, "3" nickname, "221" avatar, ...); screens
// copy the values they need out of a reply, and this model decodes codes into display texts through
// the shared state's code dictionaries and formats ages, heights, distances and dates.
//
// Profile field codes with a fixed meaning (all travel as decimal texts):
//   1 account name          2 sex "m"/"f"          3 nickname            5 birthday MMdd
//   6 birth year            21 age (focus lists)   100/101 province/city (also 102/103, 136/137, 185/186)
//   104 education           105 marital status     112 height cm         113 weight kg
//   114 income              115 has avatar         117 zodiac            120 school
//   121 housing             122 car                126 list short note   127-138 match conditions
//   206 status              221 avatar URL         231 self-introduction 232 services held
//   233 last sign-in (s since 1970, -1 none)       234 followed by the viewer
//   239 in the viewer's tell-me-when-online list   300 extra text of match-list entries

#include "kit/foundation/Observable.h"
#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kit::ui {
class Image;
}

namespace zelmora {

struct Photo;

struct Coordinate2D {
    double latitude = 0;
    double longitude = 0;
};

class UserInfo {
public:
    UserInfo() = default;

    // YES when the sex was never set (empty) or is "m".
    bool isMan() const;

    bool hasService(int32_t serviceId) const;
    bool hasServiceFrom(int32_t low, int32_t high) const; // Inclusive.
    void addSerVice(uint32_t serviceId);

    std::string ageDescription() const; // The empty text while the age is unknown (0).
    std::string marriageDescription() const;
    std::string eduDescription() const;
    std::string heightDescription() const;
    std::string locationDescription() const;
    std::string wholeLocationDescription() const;
    std::string incomeDescription() const;
    std::string zodiacDescription() const;
    std::string bornDescription() const;
    std::string birthDesc() const;
    std::string buildDescription() const;
    std::string autoDescription() const;
    // The one-line summary of a member row in list layout 1 to 9; the empty text for others.
    std::string quickDesFor(int32_t layout) const;
    // Profile texts joined by bars, an unknown (empty) one left out with its bar.
    static std::string joinDescriptions(const std::vector<std::string>& parts);
    std::string distanceDesc() const;
    std::string distanceSimpleDesc() const;
    std::string distanceSimpleRealDesc() const;
    std::string distanceAndDirctionDesc() const;
    std::string directionDesc() const;
    std::optional<std::string> sexDesc() const;
    std::string mostRecentDateString() const;

    // Run after `birthday` and `birthday_year` are set. An unknown birth year gives age 0.
    void generateAge();
    void shortNoteUnescapingFromHTML();
    void checkLockInfo();

    uint32_t uid = 0; // 0: no member.
    std::string nickName;
    std::string sex;
    std::string birthday; // MMdd
    std::string birthday_year;
    uint32_t age = 0;
    std::string location;
    std::string subLocation;
    std::string degree;
    std::string marriage;
    uint32_t height = 0;
    std::string salary;
    bool hasAvatar = false;
    std::string zodiac;
    std::string house;
    std::string extData;
    std::string avatarURL;
    std::shared_ptr<kit::ui::Image> avatarImage;
    std::string shortNote;
    kit::Value arrayService = kit::Value::array();
    uint32_t status = 0;
    std::string lastLogin;
    bool isFriend = false;
    bool isInMyReminderForSignin = false;
    float distance = 0; // km; 0 or less when unknown.
    std::string direction; // Compass direction code "0" to "8".
    int32_t from = 0;
    kit::Observable<bool> hasSendFate = false; // Observed by the match cards that show the member.
    std::string charmValue;
    int32_t charmRank = 0;
    std::string searchLable;
    std::vector<std::shared_ptr<Photo>> arrayPhotos;
    kit::Value arrayImpress = kit::Value::array();
    int64_t mostRecentDate = 0;
    uint32_t unreadMsgNumber = 0;
    std::string mostRecentMessage;
    uint32_t msgType = 0;
    int32_t attachStampTypeWithMe = -1;
    kit::Value infoDic = kit::Value::object();
    Coordinate2D currentCoordinate2D;
    std::string userStreet;
    std::string fateDate;
    std::string trackInfoForServer;
    bool isLocked = false;

private:
    std::string desFor(const std::string& valueCode, const char* property) const;
    std::string metresOrKilometres(const char* kilometresKey, const char* metresKey) const;
    std::vector<std::string> quickDesParts(int32_t layout) const;
};

} // namespace zelmora
