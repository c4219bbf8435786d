#pragma once

// One activity of a followed member as the activity feed lists it: the member plus one event (new
// photos, a new avatar, changed profile fields, a bought service, a used feature, a coming
// birthday, a sign-in or a change of place). The server's type code decides how the event is
// shown (`currentType`) or that it is not shown at all (-1); the texts the row draws are prepared
// here.
//
// Type codes: "10*" and "11*" (any code starting so) and "401" profile changes (2); "503" photos
// (0); "504" avatar (1); "901" to "904" features (4, with subType 52 intimacy, 50 shake, 53 map,
// 51 QLove); "905" sign-in (6/0); "906" place change (6/1-3, below); "801" birthday (5); "701"
// bought service (3, only for service 40, 38 or 41); anything else, "802" among them, is dropped.
//
// Place changes: only the first of a member per reload of the list can show, and the first counts
// even when it is dropped. Within 500 m and within 2000 m the server's distance text shows; farther
// away the arrival text and the new place, and nothing when there is no arrival text.

#include "Modal/UserInfo.h"

#include "kit/foundation/Value.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace zelmora {

class FocusInfoContainer;

class FocusInfo : public UserInfo {
public:
    enum DisplayType : int32_t {
        kHidden = -1,
        kPhotos = 0,
        kAvatar = 1,
        kBaseInfo = 2,
        kService = 3,
        kFeature = 4,
        kBirthday = 5,
        kState = 6,
        kGiftReceived = 7,
        kGiftSent = 8,
    };
    enum SubType : int32_t {
        kSignedIn = 0,
        kWithin500 = 1,
        kWithin2000 = 2,
        kMovedAway = 3,
        kShake = 50,
        kQLove = 51,
        kIntimate = 52,
        kMap = 53,
        kDiamond = 100,
        kMailRead = 101,
        kMailSend = 102,
    };

    FocusInfo() = default;
    static std::shared_ptr<FocusInfo> initWithDictionary(const kit::Value& dictionary,
        const std::shared_ptr<FocusInfoContainer>& container);

    // "今天" or "昨天" with the time after it, else "yyyy-MM-dd HH:mm:ss" as "MM-dd HH:mm"; the empty
    // text when it reads as neither.
    static std::string newTimeString(const std::string& serverTime);
    // The changed profile fields of a type-2 item, built on first use.
    const std::string& baseInfoDesc();
    void setBaseInfoDesc(std::optional<std::string> text) { m_baseInfoDesc = std::move(text); }
    // The age today of a member born in `year` on `birthDay` ("MMdd").
    static std::string generateAgeWithYear(const std::string& year, const std::string& birthDay);

    int32_t currentType = kHidden;
    std::string type;
    std::string updateAvatar;
    std::string desc;
    std::optional<std::string> detail;
    kit::Value intro = kit::Value::object();
    std::string changeTime;
    std::string birthDayLeft;
    int32_t subId = 0;
    int32_t subType = 0;
    std::vector<std::string> updateArrayPhotos;
    std::weak_ptr<FocusInfoContainer> controllerContainer;

private:
    void readProfileChange(const kit::Value& dictionary);
    void readFeature(const kit::Value& dictionary, int32_t feature);
    void readPlaceChange(const kit::Value& dictionary);
    void readService(const kit::Value& dictionary);
    std::string buildBaseInfoDesc() const;
    // One changed field's entry, or nothing.
    std::string fieldEntry(const std::string& key, const kit::Value& value) const;

    std::optional<std::string> m_baseInfoDesc;
};

} // namespace zelmora
