/*
 * Holds one list of jump inputs with their expected actions, so that the test of the table alone
 * and the tests of a launched application judge by the same rows. A JumpCase pairs a code, an
 * optional parameter and a channel with the JumpAction they should give. Rows that open a screen
 * chain setters on Screen; screen() then writes the code into the finished request and wraps it as
 * a present action. The expected addresses contain the hosts of jumpCaseHosts(), so the code under
 * test must run with the same hosts.
 */
#pragma once

// Every row of the jump-code table, with and without a parameter: what the code asks the
// application delegate to do. Codes without a row open nothing.

#include "App/JumpTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zelmora::testing {

// The hosts the cases are written against.
inline ServiceHosts jumpCaseHosts()
{
    // Two host names, only one of them with a port, let the rows of code 11 try each host, an
    // address without a scheme and an address without the port.
    ServiceHosts hosts;
    hosts.webHost = "http://web.test:8082";
    hosts.adHost = "http://ads.test";
    return hosts;
}

struct JumpCase {
    // The channel comes last and defaults to 1, so a row names it only when it needs another one.
    JumpCase(int jumpCode, std::optional<std::string> jumpParameter, JumpAction action, uint32_t onChannel = 1)
        : code(jumpCode)
        , parameter(std::move(jumpParameter))
        , expected(std::move(action))
        , channel(onChannel)
    {
    }
    int code;
    // No parameter and an empty one are different inputs: a row writes `{}` for the first and `""`
    // for the second. Code 303 has a row for each, and both expect the same plain screen.
    std::optional<std::string> parameter;
    JumpAction expected;
    uint32_t channel;
};

// Builds the screen request a row expects.
struct Screen {
    // Each setter returns this same object, so calls can chain on a temporary. The returned
    // reference is good only until the end of the full expression, which suffices because screen()
    // takes its argument by value.
    explicit Screen(const char* name) : request(name) { }
    Screen& comeFrom(uint32_t code) { request.comeFrom = code; return *this; }
    Screen& member(uint32_t uid) { request.memberId = uid; return *this; }
    Screen& product(int32_t pid) { request.productId = pid; return *this; }
    Screen& segment(unsigned index) { request.gotoIndex = index; return *this; }
    Screen& adType(int type) { request.adType = type; return *this; }
    Screen& detail(std::string type) { request.detailType = std::move(type); return *this; }
    Screen& page(std::string id) { request.fileModal = std::move(id); return *this; }
    Screen& url(std::string address) { request.url = std::move(address); return *this; }
    Screen& grouped() { request.groupedStyle = true; return *this; }
    // Fields that a row does not set keep their defaults, and requests are compared whole, so a
    // row also states that nothing else was filled in.
    ScreenRequest request;
};

inline JumpAction tab(int index) { return JumpAction::tab(index); }
inline JumpAction messages(unsigned code) { return JumpAction::messageCenter(code); }
inline JumpAction screen(int code, Screen built)
{
    // The request is expected to carry the code that led to it; no setter of Screen writes this
    // field, so it is stamped here.
    built.request.jumpCode = code;
    return JumpAction::present(built.request);
}
inline JumpAction plain(int code, const char* name) { return screen(code, Screen(name)); }

// Holds only for uid 2001, sex f, channel 1, version 3.2.0 and language en. A test that runs the
// row of code 409 has to set up a member with these values.
inline constexpr const char* kActivityPage = "http://web.test:8082/w/appm15/iphone/hdzq.jsp?uid=2001&sex=f&clientid=11&channelid=1&ver=3.2.0&lang=en";

// The table test also takes its set of known codes from here and expects any other code from 0 to
// 1000 to open nothing, so a code added to the jump table needs a row here, and a removed row
// turns its code into one that must do nothing.
inline std::vector<JumpCase> jumpCases()
{
    const JumpAction none;
    // For codes 3 and 304 to 308 the channel chooses the screen: rows on 1, 4, 9999 and 25001
    // expect the purchase screen, rows on 2 and 3 the service center with the parameter as pid.
    // That parameter is escaped, so "77&uid=1" becomes pid=77%26uid%3D1 and cannot add a field of
    // its own. Where an id is needed, leading space and trailing text are ignored, as " 42x" gives
    // 42, while "abc", "0" and "-66" open nothing.
    return {
        { -1, {}, JumpAction::dismiss() },
        { -7, "x", JumpAction::dismiss() },
        { 0, {}, tab(0) }, { 0, "9", tab(0) },
        { 1, {}, tab(1) },
        { 2, {}, tab(2) },
        { 3, {}, screen(3, Screen("PurchaseViewController").adType(3)) },
        { 3, "vip", screen(3, Screen("PurchaseViewController").adType(3).detail("vip")) },
        { 3, "vip", screen(3, Screen("ServiceCenterViewController").page("action=pay&pid=vip")), 2 },
        { 4, {}, tab(4) },
        { 5, {}, tab(3) },
        { 6, "123456", screen(6, Screen("UserInfoViewController").comeFrom(10).member(123456)) },
        { 6, {}, none },
        { 6, "abc", none },
        { 7, {}, plain(7, "ChatHomeViewController") },
        { 8, {}, none },
        { 9, {}, screen(9, Screen("LoginViewController").comeFrom(9)) },
        { 10, {}, JumpAction::welcome() },
        { 11, "http://ads.test/act/spring.html?x=1", screen(11, Screen("ZMAdMobWebViewController").url("http://ads.test/act/spring.html?x=1")) },
        { 11, "web.test:8082/page", screen(11, Screen("ZMAdMobWebViewController").url("http://web.test:8082/page")) },
        { 11, "http://evil.example/phish", none },
        { 11, "http://ads.test.evil.example/", none },
        { 11, "http://web.test/page", none }, // The right name on another port is another host.
        { 11, {}, none },
        { 101, {}, messages(101) }, { 102, {}, messages(102) }, { 103, {}, messages(103) },
        { 301, {}, plain(301, "ServiceExchangeViewController") },
        { 301, "action=exchange", screen(301, Screen("ServiceExchangeViewController").page("action=exchange")) },
        { 302, {}, plain(302, "AccountViewController") },
        { 303, {}, plain(303, "ServiceCenterViewController") },
        { 303, "", plain(303, "ServiceCenterViewController") },
        { 303, "77", screen(303, Screen("ServiceCenterViewController").page("action=pay&pid=77")) },
        { 303, "77&uid=1", screen(303, Screen("ServiceCenterViewController").page("action=pay&pid=77%26uid%3D1")) },
        { 304, {}, screen(304, Screen("PurchaseViewController").adType(304)), 4 },
        { 304, "2001", screen(304, Screen("ServiceCenterViewController").page("action=pay&pid=2001")), 2 },
        { 304, {}, screen(304, Screen("ServiceCenterViewController").page("action=pay&pid=")), 2 },
        { 305, "s", screen(305, Screen("PurchaseViewController").adType(305).detail("s")), 9999 },
        { 306, {}, screen(306, Screen("PurchaseViewController").adType(306)), 25001 },
        { 307, {}, screen(307, Screen("PurchaseViewController").adType(307)) },
        { 308, "a b", screen(308, Screen("ServiceCenterViewController").page("action=pay&pid=a%20b")), 3 },
        { 401, {}, plain(401, "FocusViewController") },
        { 405, {}, screen(405, Screen("ProfileManagerViewController").grouped()) },
        { 408, {}, plain(408, "FindFateController") },
        { 409, {}, screen(409, Screen("ZMAdMobWebViewController").url(kActivityPage)) },
        { 410, {}, screen(410, Screen("MyGiftViewController").segment(0)) },
        { 411, {}, screen(411, Screen("MyGiftViewController").segment(1)) },
        { 412, "3003", screen(412, Screen("GiftAccountViewController").member(3003)) },
        { 412, {}, none },
        { 413, {}, plain(413, "OnlineAlterViewController") },
        { 414, {}, plain(414, "AuthenticateListViewController") },
        { 501, {}, plain(501, "MapViewController") },
        { 502, {}, plain(502, "WhoLookMeViewController_iPhone") },
        { 503, {}, plain(503, "SquareShakeViewController") },
        { 505, {}, plain(505, "NearViewController") },
        { 506, {}, plain(506, "IntimateViewController") },
        { 508, {}, plain(508, "CupidArrowViewController") },
        { 509, {}, plain(509, "ImpressViewController") },
        { 510, {}, plain(510, "MeetViewController") },
        { 511, {}, plain(511, "BroadcastViewController") },
        { 514, {}, plain(514, "AppearanceViewController") },
        { 515, {}, plain(515, "TogetherSearchViewController") },
        { 602, {}, plain(602, "LifephotosViewController") },
        { 604, " 42x", screen(604, Screen("GiftStoreViewController").member(42)) }, // Read as the platform reads numbers.
        { 604, {}, none },
        { 605, "5005", screen(605, Screen("TrustViewController").member(5005)) },
        { 605, "0", none },
        { 606, "66", screen(606, Screen("GiftPackViewController").product(66)) },
        { 606, "-66", none },
        { 703, {}, screen(703, Screen("ChatHomeViewController").segment(0)) },
        { 704, {}, messages(704) },
        { 705, {}, screen(705, Screen("ChatHomeViewController").segment(1)) },
    };
}

} // namespace zelmora::testing
