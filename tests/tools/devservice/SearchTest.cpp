#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/SearchHandlers.h"

#include "Common/ShareData.h"
#include "Common/ZelmoraLocalData.h"
#include "Connect/ServiceHosts.h"
#include "Connect/THttpAsyncAction.h"
#include "Search/SearchConditionModle.h"
#include "Search/SearchRequests.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/Clock.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace devservice::testing {

namespace {

// The screen that owns the search model: it keeps the replies.
class ResultScreen : public zelmora::THttpAsyncActionDelegate {
public:
    // Neither callback looks at the number it is given, so an answer can be matched to its request
    // only by arrival order. That is why send() runs one request at a time.
    void tHttpAsyncActionFailed(uint32_t, const std::string& err) override { failures.push_back(err); }
    void tHttpAsyncActionSucess(uint32_t, const kit::Value& value) override { replies.push_back(value); }
    std::vector<kit::Value> replies;
    std::vector<std::string> failures;
};

} // namespace

// The client's search model against the stand-in over the real network.
class SearchRoad : public DevServiceFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first: signOn() and the service's addresses below depend on it.
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_uid = signedOn["uid"].get<long long>();
        // The replies cross a real socket, so the run loop has to wait in real time and not on a
        // clock that a test moves by hand.
        kit::Clock::installSystemClock();
        setenv("no_proxy", "127.0.0.1", 1); // Loopback traffic must never go through a proxy of the machine.
        zelmora::ServiceHosts hosts;
        hosts.apiHost2 = m_service->urls().geo;
        zelmora::ServiceHosts::setShared(hosts);
        auto& share = zelmora::ShareData::sharedInstance();
        share.deviceInfo()->token = signedOn["token"].get<std::string>();
        auto member = std::make_shared<zelmora::UserInfo>();
        member->uid = uint32_t(m_uid);
        member->sex = "m";
        share.setCurUserInfo(member);
    }
    void TearDown() override
    {
        // Both objects are shared by the whole process. Left as they are, a later test would start
        // with this member, this token and the address of this test's service.
        zelmora::ShareData::resetSharedInstance();
        zelmora::ServiceHosts::setShared(zelmora::ServiceHosts());
        DevServiceFixture::TearDown();
    }

    // Sends one request of the model and waits for its reply.
    kit::Value send(std::shared_ptr<zelmora::THttpAsyncAction> action)
    {
        EXPECT_TRUE(action);
        // The expectation above records a null action but does not stop, so this return is what
        // prevents the call through a null pointer.
        if (!action)
            return {};
        // The lists grow for the whole test, so a new answer shows only as a higher total: with
        // two answers held before, the wait ends at the third, whether it is a reply or a failure.
        size_t before = screen->replies.size() + screen->failures.size();
        action->startAction();
        bool done = kit::RunLoop::main().runUntil(
            [&] { return screen->replies.size() + screen->failures.size() > before; }, 20);
        // Failures are not cleared between calls, so one failed request also fails every later
        // send() of the same test.
        EXPECT_TRUE(done && screen->failures.empty()) << (screen->failures.empty() ? "" : screen->failures.back());
        return screen->replies.empty() ? kit::Value() : screen->replies.back();
    }

    // Writes the set into the current member's storage, so the member must already be set. The
    // tests call it before they create the model. A failed write ends only this helper, because a
    // fatal assertion returns from the function it stands in; the test itself goes on.
    static void storeConditionSet(const kit::Value& set)
    {
        ASSERT_FALSE(kit::Archive::write(zelmora::ZelmoraLocalData::getCurrentUserStoreagePath("searchCondition.dat"),
            { { "search_condition", set } })
                .isError());
    }

    // Declared before the screen, so it is built first and destroyed after it.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<ResultScreen> screen = std::make_shared<ResultScreen>();
    long long m_uid = 0;
};

TEST_F(SearchRoad, conditionSearchPagesThroughTheMembersThatMatch)
{
    // The checks below tie these keys to the reply: "2" must equal each member's field "2", while
    // "127" and "128" bound field "6" from 25 to 40, both ends included.
    storeConditionSet({ { "2", "f" }, { "127", "25" }, { "128", "40" } });
    auto model = zelmora::SearchConditionModle::initWithRootController(screen);
    auto first = send(model->getHttpAsyncActionByType(0, 1, 100));
    ASSERT_EQ(first.value("code", -1), 0) << first;
    ASSERT_GT(first.value("num", 0), 0) << first;
    std::vector<long long> seen;
    // Page 1 was fetched above and is used again here. The loop ends at the first page that
    // reports no members.
    for (int page = 1;; ++page) {
        auto reply = page == 1 ? first : send(model->getHttpAsyncActionByType(0, page, 100));
        if (reply.value("num", 0) == 0)
            break;
        for (const auto& member : reply["node"]) {
            EXPECT_EQ(member.value("2", ""), "f") << member;
            EXPECT_GE(member.value("6", 0), 25) << member;
            EXPECT_LE(member.value("6", 0), 40) << member;
            EXPECT_NE(member.value("uid", 0LL), m_uid);
            seen.push_back(member.value("uid", 0LL));
        }
        // Stops the test if the pages never run out: pages 1 to 19 may hold members, but a filled
        // page 20 fails.
        ASSERT_LT(page, 20);
    }
    // std::unique finds only neighbours that are equal, so the copy is sorted first: 5, 7, 5
    // becomes 5, 5, 7, and the result then stops short of the end.
    std::vector<long long> unique = seen;
    std::sort(unique.begin(), unique.end());
    EXPECT_EQ(std::unique(unique.begin(), unique.end()), unique.end()) << "a member on two pages";

    model->setSearchType(3); // The combined search answers with `retcode`.
    auto combined = send(model->getHttpAsyncActionByType(3, 1, 100));
    EXPECT_EQ(combined.value("retcode", -1), 0) << combined;
    // The same stored conditions must match the same number of members, cut to one page: with 7
    // seen above and room for more, the combined page holds 7; with more seen than fit, it holds
    // PAGE_SIZE.
    EXPECT_EQ(combined["node"].size(), std::min<size_t>(seen.size(), SearchHandlers::PAGE_SIZE));
}

TEST_F(SearchRoad, nearbySearchListsTheClosestFirst)
{
    auto& device = *zelmora::ShareData::sharedInstance().deviceInfo();
    device.locationed = true;
    device.longitude = 116.4;
    device.latitude = 39.9;
    // An empty set stores no bounds, so the order is checked without the filter of the paging
    // test.
    storeConditionSet(kit::Value::object());
    auto model = zelmora::SearchConditionModle::initWithRootController(screen);
    model->setSearchType(2);
    auto reply = send(model->getHttpAsyncActionByType(2, 1, 1));
    // A single member would be in order whatever the service did, so at least two are required.
    ASSERT_GT(reply["node"].size(), 1u) << reply;
    double previous = 0;
    for (const auto& member : reply["node"]) {
        // A member without a distance reads as -1, which is below the starting value 0 and so
        // fails.
        EXPECT_GE(member.value("dis", -1.0), previous);
        previous = member.value("dis", -1.0);
    }
}

TEST_F(SearchRoad, theNearbyListIsKeyedByMemberAndNearestFirst)
{
    auto requester = zelmora::SearchRequester::current();
    // Goes round the model and builds the request directly, so that a test can choose any location
    // text and page, even ones the model might not produce.
    auto ask = [&](const std::string& loc, int page) {
        auto request = zelmora::SearchRequests::nearbySearch(requester, loc, page, 1);
        return send(zelmora::THttpAsyncAction::create(request.url, request.httpMethod, request.parameters,
            request.catalog, screen));
    };
    const std::string loc = R"({"lng":116.400000,"lat":39.900000})";
    auto reply = ask(loc, 1);
    ASSERT_EQ(reply.value("code", -1), 0) << reply;
    ASSERT_GT(reply.value("num", 0), 1) << reply;
    EXPECT_EQ(reply["node"].size(), size_t(reply.value("num", 0)));
    double farthest = 0;
    // The node is an object keyed by uid here, so walking it follows the keys and says nothing
    // about distance. Only the largest distance is kept, to be compared with the next page.
    for (const auto& [key, member] : reply["node"].items()) {
        EXPECT_EQ(key, std::to_string(member.value("uid", 0LL)));
        EXPECT_NE(member.value("uid", 0LL), m_uid) << "the searcher is not listed";
        EXPECT_FALSE(member.value("3", "").empty());
        farthest = std::max(farthest, member.value("dis", -1.0));
    }
    EXPECT_GT(farthest, 0);
    auto next = ask(loc, 2);
    for (const auto& member : next["node"])
        EXPECT_GE(member.value("dis", -1.0), farthest) << "the next page lies farther out";
    // The default of -1 keeps a missing count apart from a real 0.
    EXPECT_EQ(ask(loc, 99).value("num", -1), 0) << "past the last page";
    // send() also demands that no failure arrived, so this refusal must come as an ordinary reply
    // with its code in the body.
    EXPECT_EQ(ask("", 1).value("code", 0), SearchHandlers::BAD_REQUEST);
}

TEST_F(SearchRoad, keywordSearchFindsNicknamesAndNotes)
{
    auto model = zelmora::SearchConditionModle::initWithRootController(screen);
    auto reply = send(model->getHttpAsyncActionByText("COFFEE first", 1, 102));
    ASSERT_FALSE(reply["data"].empty()) << reply;
    EXPECT_EQ(reply.value("return_keyword", ""), "COFFEE first");
    // Sent unescaped, this text would split into the keyword "a" and a second parameter "b" with
    // the value "c". The echo of the whole text shows that it travelled as one value.
    reply = send(model->getHttpAsyncActionByHotWordId("29", "a&b=c", 1, 101)); // One value, nothing found.
    EXPECT_TRUE(reply["data"].empty()) << reply;
    EXPECT_EQ(reply.value("return_keyword", ""), "a&b=c");
}

TEST_F(SearchRoad, hotKeywordsNameTheirPicturesAndTheTypedSearches)
{
    auto request = zelmora::SearchRequests::hotKeywords(zelmora::SearchRequester::current());
    auto reply = send(zelmora::THttpAsyncAction::create(request.url, request.httpMethod, request.parameters,
        request.catalog, screen));
    ASSERT_EQ(reply.value("retcode", 0), 1) << reply;
    ASSERT_GT(reply["data"].size(), 8u) << "more than the tab shows";
    std::vector<std::string> jumps;
    for (const auto& keyword : reply["data"]) {
        EXPECT_FALSE(keyword.value("name", "").empty());
        EXPECT_NE(keyword.value("pic", "").find("/files/keyword/"), std::string::npos) << keyword;
        if (keyword.value("jump", false))
            jumps.push_back(keyword.value("rid", ""));
    }
    // Comparing whole vectors fixes the order as well as the members, so an extra jumping keyword
    // fails too.
    EXPECT_EQ(jumps, (std::vector<std::string> { "30", "31", "29" }));

    // The head shows a keyword's picture in a 30-point square above its name: the picture fills
    // its square (a small figure in a wide clear margin would look lost there).
    const auto pic = reply["data"][0].value("pic", "");
    // The picture's address is absolute while rawGet() takes a path, so the web host's part is cut
    // off the front.
    auto picture = rawGet(HostRole::Web, pic.substr(m_service->urls().web.size()));
    ASSERT_TRUE(picture);
    auto image = kit::ui::Image::imageWithData(picture->body);
    ASSERT_TRUE(image);
    const int middle = image->pixelHeight() / 2;
    // These starting values lie outside the row on the wrong sides, so a row with no solid pixel
    // fails both checks below.
    int left = image->pixelWidth(), right = -1;
    for (int x = 0; x < image->pixelWidth(); ++x) {
        if (image->pixelAt(x, middle)[3] > 128) {
            left = std::min(left, x);
            right = std::max(right, x);
        }
    }
    // Up to a sixteenth of the width may stay clear on each side: in a picture 160 pixels wide,
    // the first solid pixel is at 10 or before and the last at 149 or after.
    EXPECT_LE(left, image->pixelWidth() / 16);
    EXPECT_GE(right, image->pixelWidth() - 1 - image->pixelWidth() / 16);
}

TEST_F(SearchRoad, suggestionsHoldTheTypedTextInAnyCase)
{
    // The leading space and the capitals are both deliberate: the suggestions are searched for
    // plain "trav", so neither may narrow the match.
    auto request = zelmora::SearchRequests::keywordSuggestions(zelmora::SearchRequester::current(), " TRAV");
    auto reply = send(zelmora::THttpAsyncAction::create(request.url, request.httpMethod, request.parameters,
        request.catalog, screen));
    ASSERT_TRUE(reply["data"].is_array()) << reply;
    ASSERT_FALSE(reply["data"].empty()) << reply;
    EXPECT_LE(reply["data"].size(), SearchHandlers::SUGGESTION_COUNT);
    for (const auto& suggestion : reply["data"])
        EXPECT_NE(kit::text::toLowerAscii(suggestion.get<std::string>()).find("trav"), std::string::npos) << suggestion;
}

} // namespace devservice::testing
