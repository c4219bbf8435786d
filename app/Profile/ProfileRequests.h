#pragma once

// The requests of the member profile page and the trust score page:
//
//   API host
//    3  /uic/infoquery.php     q_uid, userinfotypes (69 codes), token, uid, src, clientid=11, popup, ifself[, posid]
//    4  /msg/send.php          the mail permission: from, to, token, clientid=11, lang, src, lang (read twice)
//   10  /app.php               follow:   action=attention, uid, token, fun=add, add_uid
//   11  /app.php               unfollow: action=attention, uid, token, fun=del, friend_uid
//   14  /app.php               remind when online:  action=onlinetellme, fun=addonline, uid, token, touid
//   15  /app.php               stop reminding:      action=onlinetellme, fun=discardonline, uid, token, discarduid
//    1  /mobile/get_kaopu.php  the trust score (its own page): uid, token, toid
//   second API host
//    7  /geo/distance.php               uid (the member shown), loc={"lng":..,"lat":..} with six decimals
//   13  /geo/MemberRecommendation.php   uid, clientid, channelid, ver, infos=[2,7,6,221], location=1, count=9, token
//
// The photo list (catalog 1) and the avatar upload (catalog 12) are the album requests of
// Connect/PhotoAlbumRequests. Texts from the member or the service (token, placement id, version)
// are escaped as parameter values. Replies are read once into the structs below.

#include "kit/foundation/Value.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zelmora {

class THttpAsyncAction;
class THttpAsyncActionDelegate;
class UserInfo;

// Who asks, read once from the shared state.
struct ProfileRequester {
    uint32_t uid = 0; // 0 for a visitor.
    std::string token;
    std::string appLang;
    std::string appVer;
    uint32_t clientID = 11;
    uint32_t channelID = 1;
    bool locationed = false;
    double latitude = 0;
    double longitude = 0;

    static ProfileRequester current();
};

struct ProfileRequest {
    std::string url;
    std::string parameters;
    uint32_t catalog = 0;
    kit::Value fields = nullptr; // A dictionary sends these as a multipart POST instead of `parameters`.

    std::shared_ptr<THttpAsyncAction> action(std::weak_ptr<THttpAsyncActionDelegate> delegate) const;
};

// The profile query's answer: the fields under their codes.
struct ProfileReply {
    int retcode = 0;
    kit::Value userinfo = kit::Value::object();

    bool succeeded() const { return retcode == 1; }
    static ProfileReply read(const kit::Value& reply);
};

struct DistanceReply {
    std::optional<float> distance; // Kilometres, when the service measured one.

    static DistanceReply read(const kit::Value& reply);
};

// The recommended members, each with its placement id, sex and avatar address.
struct RecommendReply {
    std::vector<std::shared_ptr<UserInfo>> members;

    static RecommendReply read(const kit::Value& reply);
};

// The follow, reminder and mail-permission answers: a code and the service's text.
struct ActionReply {
    int retcode = 0;
    std::optional<std::string> msg;

    // `missingRetcode` stands for a reply without one.
    static ActionReply read(const kit::Value& reply, int missingRetcode = 0);
};

// The trust score: seven partial scores in the chart's axis order, the overall score and the share
// of members it beats; every missing number reads as 0.
struct TrustReply {
    static constexpr std::array<const char*, 7> kAxisNames { "filter", "score", "reply", "certify", "read", "complete",
        "photo" };

    struct Entry {
        std::string name;
        double value = 0;
        bool operator==(const Entry&) const = default;
    };

    int retcode = 0;
    double score = 0;
    double beat = 0;
    std::vector<Entry> trustAry; // In axis order.

    bool succeeded() const { return retcode == 1; }
    // The partial scores that can still grow ("reply" to "photo", in that order) and are below 100.
    std::vector<Entry> improvableEntries() const;
    static TrustReply read(const kit::Value& reply);
};

class ProfileRequests {
public:
    static constexpr uint32_t CATALOG_PHOTOS = 1;
    static constexpr uint32_t CATALOG_PROFILE = 3;
    static constexpr uint32_t CATALOG_MAIL_PERMISSION = 4;
    static constexpr uint32_t CATALOG_DISTANCE = 7;
    static constexpr uint32_t CATALOG_FOLLOW = 10;
    static constexpr uint32_t CATALOG_UNFOLLOW = 11;
    static constexpr uint32_t CATALOG_AVATAR = 12;
    static constexpr uint32_t CATALOG_RECOMMEND = 13;
    static constexpr uint32_t CATALOG_REMIND = 14;
    static constexpr uint32_t CATALOG_UNREMIND = 15;
    static constexpr uint32_t CATALOG_TRUST = 1;

    // The profile query's `src` for an entrance code.
    static uint32_t profileSrc(uint32_t comeFrom);

    static ProfileRequest getUserInfo(const ProfileRequester& requester, uint32_t queriedUid, uint32_t comeFrom,
        const std::string& posid);
    static ProfileRequest getUserDistance(const ProfileRequester& requester, uint32_t memberUid);
    static ProfileRequest getRecommendUsers(const ProfileRequester& requester);
    static ProfileRequest getSendMailPermissions(const ProfileRequester& requester, uint32_t to, uint32_t src);
    static ProfileRequest addToFocusList(const ProfileRequester& requester, uint32_t member);
    static ProfileRequest cancelFromFocusList(const ProfileRequester& requester, uint32_t member);
    static ProfileRequest addReminderForSignin(const ProfileRequester& requester, uint32_t member);
    static ProfileRequest cancelReminderForSignin(const ProfileRequester& requester, uint32_t member);
    static ProfileRequest getTrust(const ProfileRequester& requester, uint32_t toid);

    // The own-profile editors.
    static constexpr uint32_t CATALOG_UPDATE_USER_INFO = 1;
    static constexpr uint32_t CATALOG_UPDATE_MATCH = 2;
    static constexpr uint32_t CATALOG_UPLOAD_OWN_AVATAR = 1;

    // The place codes (sub-place under the next code) and the range codes (upper bound under the
    // next code): whatever edits or sends one of them does the same with the code one higher.
    static bool isRangeType(std::string_view code);
    static std::string pairCode(std::string_view code);
    // The `userinfo` object of the fields of `codes` whose working value is a text other than "0",
    // each followed by its pair's value (empty when the pair has none). Every value is escaped
    // for JSON, so no typed text can add or change another field.
    static std::string userInfoText(const std::vector<std::string>& codes, const kit::Value& workingCopy);
    // {"231":"..."} for a self-introduction.
    static std::string noteUserInfoText(const std::string& note);
    static ProfileRequest updateUserInfo(const ProfileRequester& requester, const std::string& userinfo);
    // Every condition of `codes` with its pair, "0" included, under its parameter name; a missing
    // value is sent empty.
    static std::string matchConditionText(const std::vector<std::string>& codes, const kit::Value& workingCopy);
    static ProfileRequest updateMatch(const ProfileRequester& requester, const std::vector<std::string>& codes,
        const kit::Value& workingCopy);
    static ProfileRequest uploadOwnAvatar(const ProfileRequester& requester);
};

} // namespace zelmora
