/*
 * Checks the requests that TFHttpAsyncAction puts on the wire and the text line its delegate
 * records for the outcome. An action is handed to the owner's queue, which sends the request at
 * once, and run() then lets the fake service's replies through. Replies scripted for one path are
 * used up in order and the last one repeats, so a test can make an action expire with -1025, sign
 * on again and restart.
 */
#include "ConnectTestSupport.h"

#include "kit/foundation/FileManager.h"

namespace zelmora::testing {
namespace {

using kit::testing::FakeReply;

class TFHttpAsyncActionTest : public ConnectTest { };

TEST_F(TFHttpAsyncActionTest, mustGetSendsTheJoinedParametersAndNoFile)
{
    auto action = TFHttpAsyncAction::create(api("/pack.php"), kit::Value { { "id", 12 }, { "name", "a b&c" } },
        kit::Value { { "upload_file", "/tmp/none.jpg" } }, owner->self());
    // Has to be set before the action is queued: the request is already built when addTFAction
    // returns, as the checks below read it without running the loop.
    action->setMustGet(true);
    action->setDataObject("p12");
    (void)owner->queue.addTFAction(action);
    auto request = fake.lastRequest();
    EXPECT_EQ(request.method, "GET");
    // The ampersand inside the value becomes %26, so "a b&c" stays one parameter. The file entry
    // leaves no trace in the URL or the body.
    EXPECT_EQ(request.url, api("/pack.php?id=12&name=a%20b%26c"));
    EXPECT_EQ(request.timeoutInterval, 20);
    EXPECT_TRUE(request.body.empty());
    run();
}

TEST_F(TFHttpAsyncActionTest, uploadsFieldsAndFilesAsMultipartWithoutEscapingTheUrl)
{
    auto photo = platform.root / "42.jpg";
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(photo, "JPEGDATA").isError());
    auto action = TFHttpAsyncAction::create(api("/photo/http_tandel_file_upload.php"),
        kit::Value { { "uid", 4242 }, { "to_uid", 7 }, { "token", "t1" } }, kit::Value { { "upload_file", photo.string() } },
        owner->self());
    action->setTag(300);
    action->setDataObject("42");
    (void)owner->queue.addTFActionWithTag(action);
    auto request = fake.lastRequest();
    std::string b = boundaryOf(request.headers);
    std::string d = "\r\n--" + b + "\r\n";
    // The delimiter d stands before each part and once more at the end, without the closing "--"
    // form. The filename is the last component of the photo's path.
    EXPECT_EQ(request.body,
        d + "Content-Disposition: form-data; name=\"uid\"\r\n\r\n4242" + d
            + "Content-Disposition: form-data; name=\"to_uid\"\r\n\r\n7" + d
            + "Content-Disposition: form-data; name=\"token\"\r\n\r\nt1" + d
            + "Content-Disposition: form-data; name=\"upload_file\"; filename=\"42.jpg\"\r\n"
              "Content-Type: \"application/octet-stream\"\r\n\r\nJPEGDATA" + d);
    EXPECT_EQ(request.timeoutInterval, 180);
    run();
}

TEST_F(TFHttpAsyncActionTest, repliesArriveAsParsedAndExpiryRenewsWithTheTokenInTheDictionary)
{
    struct Case {
        FakeReply reply;
        const char* expected;
    };
    const Case cases[] = {
        { FakeReply::json(R"({"retcode":1,"fid":9})"), R"(info "m" {"retcode":1,"fid":9})" },
        { FakeReply::json("[1,2]"), R"(info "m" [1,2])" }, // Arrays are not wrapped here.
        { FakeReply::bytes("oops", "text/html", 500), R"(info "m" null)" },
        { FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet),
            R"(failed "m" The Internet connection appears to be offline.)" },
    };
    for (const auto& c : cases) {
        fake.clear();
        owner->lines.clear();
        fake.respond("POST", "/sign/signoninfo.php", R"({"retcode":1,"token":"t2"})");
        // The first request gets this expiry; the restarted one gets the case's own reply.
        fake.respond("POST", "/x.php", R"({"code":-1025})");
        fake.respond("POST", "/x.php", c.reply);
        auto action = TFHttpAsyncAction::create(api("/x.php"), kit::Value { { "uid", 1 } }, kit::Value(), owner->self());
        action->setDataObject("m");
        (void)owner->queue.addTFAction(action);
        run();
        EXPECT_EQ(owner->lines, std::vector<std::string>({ c.expected }));
        // Index 1 is the restarted request. The action was created with a uid only, so the token
        // found here was put in by the renewal.
        auto restarted = fake.requestsTo("/x.php").at(1).body;
        EXPECT_NE(restarted.find("name=\"token\"\r\n\r\nt2\r\n"), std::string::npos);
    }
}

TEST_F(TFHttpAsyncActionTest, theFourthExpiryFailsWithTheConnectText)
{
    fake.respond("POST", "/sign/signoninfo.php", R"({"retcode":1,"token":"t2"})");
    // This single reply answers the first request and three restarts, which makes the four counted
    // below. The code also counts as an expiry when it is sent as text.
    fake.respond("POST", "/x.php", R"({"retcode":"-1025"})");
    auto action = TFHttpAsyncAction::create(api("/x.php"), kit::Value(), kit::Value(), owner->self());
    action->setDataObject(5);
    (void)owner->queue.addTFAction(action);
    run();
    EXPECT_EQ(owner->lines, std::vector<std::string>({ "failed 5 " + kit::localized("connect_err") }));
    EXPECT_EQ(fake.requestsTo("/x.php").size(), 4u);
}

} // namespace
} // namespace zelmora::testing
