/*
 * Opens the nearby-people screen over a root screen and checks what it asks the server and what it
 * shows. A fake server answers page 1 with two people and any other page with none. A test settles
 * the device position before calling open(), because the opening screen either searches from that
 * position or raises an alert. The tests then compare the recorded queries, the entries and the
 * alert; without a usable position no query may go out, and the screen leaves only after the alert
 * is answered.
 */
#include "Search/NearViewController.h"

#include "Common/EmptyContentView.h"
#include "Modal/DeviceInfo.h"
#include "tests/Search/SearchTestSupport.h"

#include "kit/net/UrlEscaping.h"
#include "kit/services/LocationService.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;

constexpr const char* kNearPath = "/geo/geoSearchDefaultCondition.php";

class NearViewControllerTest : public SearchScreensTest {
protected:
    NearViewControllerTest()
    {
        fake.respondWith([this](const FakeRequest& request) {
            // Any other path gets a 404, so a request sent elsewhere can't pass for a page of
            // people.
            if (request.path != kNearPath)
                return FakeReply::bytes("", "text/html", 404);
            auto query = kit::url::unescape(request.query.value_or("")).value_or("");
            // The separators on both sides keep page 10 from being answered as page 1. A missing
            // or malformed query has become empty text by now and gets the empty page.
            return FakeReply::json(query.find("&p=1&") != std::string::npos ? firstPage : R"({"code":0,"num":0})");
        });
    }

    void locate(double longitude, double latitude)
    {
        auto device = ShareData::sharedInstance().deviceInfo();
        device->locationed = true;
        device->longitude = longitude;
        device->latitude = latitude;
    }

    // Pushed over a root screen, as the square hubs push it.
    void open()
    {
        // The root gives the pushed screen something to return to, which the alert test relies on.
        show(kit::ui::ViewController::create());
        near = NearViewController::create();
        navigation->pushViewController(near, false);
        run();
    }

    std::vector<std::string> queries() const
    {
        std::vector<std::string> sent;
        // A query that can't be unescaped is listed as "?", so it fails a comparison instead of
        // looking like an empty query.
        for (const auto& request : fake.requestsTo(kNearPath))
            sent.push_back(kit::url::unescape(request.query.value_or("")).value_or("?"));
        return sent;
    }

    static std::shared_ptr<kit::ui::AlertView> alert()
    {
        return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
    }

    // Far is written first with `dis` 4.2 and Near second with 0.3, yet Near is expected as entry
    // 0.
    std::string firstPage =
        R"({"code":0,"num":2,"node":{"31":{"2":"f","3":"Far","dis":4.2},"17":{"2":"f","3":"Near","dis":0.3}}})";
    std::shared_ptr<NearViewController> near;
};

TEST_F(NearViewControllerTest, aKnownPositionIsSearchedNearestFirstAndPaged)
{
    locate(116.4, 39.9);
    open();
    EXPECT_EQ(near->title(), text("square_near_person"));
    EXPECT_EQ(near->adTag(), 505);
    ASSERT_EQ(queries().size(), 1u);
    EXPECT_EQ(queries()[0], R"(uid=4242&token=t1&p=1&loc={"lng":116.400000,"lat":39.900000})");
    ASSERT_EQ(near->entries().size(), 2u);
    EXPECT_EQ(near->entries()[0]->nickName, "Near");
    EXPECT_FALSE(alert());

    near->loadMoreTableViewDataSource();
    run();
    ASSERT_EQ(queries().size(), 2u);
    EXPECT_EQ(queries()[1], R"(uid=4242&token=t1&p=2&loc={"lng":116.400000,"lat":39.900000})");
    EXPECT_FALSE(endsInLoadMore(*near->tableView())) << "an empty page ends the list";
    EXPECT_EQ(near->entries().size(), 2u);
}

TEST_F(NearViewControllerTest, withoutAPositionOrLocationServicesTheScreenExplainsAndLeaves)
{
    struct Case {
        const char* name;
        bool servicesOn;
        bool located;
        const char* message;
        int tag;
        int locationStarts;
    } cases[] = {
        { "no position yet", true, false, "get_location_failed", NearViewController::kNoPositionTag, 1 },
        { "services off", false, false, "open_location", NearViewController::kLocationOffTag, 0 },
        { "services off, a stale position", false, true, "open_location", NearViewController::kLocationOffTag, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        frame->locationStarts = 0;
        kit::services::LocationService::shared().setServicesEnabled(c.servicesOn);
        // locate() only ever turns this flag on, so it is cleared for each case and the
        // stale-position case turns it on again.
        ShareData::sharedInstance().deviceInfo()->locationed = false;
        if (c.located)
            locate(116.4, 39.9);
        open();
        ASSERT_TRUE(alert());
        EXPECT_EQ(alert()->title(), text("notice"));
        EXPECT_EQ(alert()->message(), text(c.message));
        EXPECT_EQ(alert()->tag(), c.tag);
        EXPECT_EQ(navigation->topViewController(), near) << "the screen waits for the alert";

        ASSERT_TRUE(driver.pressAlertButton(text("ok")));
        run();
        // Answering the alert starts locating once when services are on but no position is known,
        // and not at all when services are off.
        EXPECT_EQ(frame->locationStarts, c.locationStarts);
        EXPECT_NE(navigation->topViewController(), near);
        EXPECT_TRUE(queries().empty()) << "nothing is asked without a position";
    }
}

TEST_F(NearViewControllerTest, aFailedFirstPageShowsTheConnectionPlaceholder)
{
    locate(116.4, 39.9);
    // Replaces the handler set in the constructor, so even page 1 fails. It has to happen before
    // open(), which sends the first request.
    fake.respondWith([](const FakeRequest&) { return FakeReply::bytes("", "text/html", 500); });
    open();
    EXPECT_TRUE(near->entries().empty());
    EXPECT_EQ(near->pageIndex(), 1);
    EXPECT_NE(placeholderText(*near), "(hidden)");
}

} // namespace
} // namespace zelmora::testing
