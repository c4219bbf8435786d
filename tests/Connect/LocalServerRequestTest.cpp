// The request actions through the real curl backend against a server on 127.0.0.1: what reaches
// the server must be the same bytes the scripted backend records.

#include "ConnectTestSupport.h"

#include "Common/ZelmoraLocalData.h"
#include "Connect/FileDownload.h"
#include "Connect/ParameterText.h"
#include "Connect/TUpLoadImageAction.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/FileManager.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/UrlError.h"
#include "kit/testing/LocalHttpServer.h"

#include <cstdlib>

namespace zelmora::testing {
namespace {

// Sends the actions to a server on this machine instead of the scripted transport. The constructor
// points the shared API host at it and the destructor restores the default hosts, as that setting
// outlives a single test.
class LocalServerRequestTest : public SignedInTest {
protected:
    LocalServerRequestTest()
    {
        // Replies come over a real socket, so time has to pass by itself and cannot be advanced by
        // the test.
        kit::Clock::installSystemClock();
        setenv("no_proxy", "127.0.0.1", 1); // Loopback traffic must never go through a proxy of the machine.
        ServiceHosts hosts;
        hosts.apiHost = server.url("");
        ServiceHosts::setShared(hosts);
    }
    ~LocalServerRequestTest() override { ServiceHosts::setShared(ServiceHosts()); }

    // Waits for the total number of lines since the test began, not for new ones, so successive
    // calls pass 1, 2, 3. It gives up after ten seconds.
    void runUntilAnswered(std::size_t lines)
    {
        ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return owner->lines.size() >= lines; }, 10));
    }
    // The boundary is chosen by the sender, so it is read back from the request's own headers
    // before an expected body can be built.
    static std::string delimiter(const kit::testing::LoggedHttpRequest& request)
    {
        return "\r\n--" + boundaryOf(request.headers) + "\r\n";
    }

    // Constructed before the constructor's body runs, so its address is known when the hosts are
    // set there.
    kit::testing::LocalHttpServer server;
};

TEST_F(LocalServerRequestTest, getAndFormPostArriveAsWritten)
{
    server.respond("*", "/user/info.php", R"({"retcode":1,"nick":"x"})");
    // One after the other, so that the server's log keeps their order.
    (void)owner->queue.addTAction(
        THttpAsyncAction::create(api("/user/info.php"), "GET", std::nullopt, 1, owner->self()));
    runUntilAnswered(1);
    (void)owner->queue.addTAction(
        THttpAsyncAction::create(api("/user/info.php"), "GET", "uid=7&nick=a b&token=t1", 2, owner->self()));
    runUntilAnswered(2);
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/user/info.php"), "POST",
        formatParameters("uid=%d&nick=%@&token=%@", 7, "a&b c", "t1"), 3, owner->self()));
    runUntilAnswered(3);

    auto log = server.requests();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/user/info.php");
    // The GET's parameter text moved into the query, with the blank escaped on the way and the
    // separators left alone.
    EXPECT_EQ(log[1].target, "/user/info.php?uid=7&nick=a%20b&token=t1");
    EXPECT_EQ(log[2].method, "POST");
    EXPECT_EQ(log[2].headers.value("Content-Type"), "application/x-www-form-urlencoded");
    // formatParameters escaped the value's own "&" as %26, so it does not split the nick into two
    // fields. The sent text keeps those escapes and does not escape their percent signs again.
    EXPECT_EQ(log[2].body, "uid=7&nick=a%26b%20c&token=t1");
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(ok 1 {"retcode":1,"nick":"x"})",
                                R"(ok 2 {"retcode":1,"nick":"x"})", R"(ok 3 {"retcode":1,"nick":"x"})" }));
}

TEST_F(LocalServerRequestTest, multipartFieldsAndFilesArriveWithoutAClosingDelimiter)
{
    auto voice = platform.root / "v.amr";
    // The length of 8 is given because the bytes contain a zero, at which a plain literal would
    // end: six characters up to the line break, then 0 and 1.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(voice, std::string("#!AMR\n\0\1", 8)).isError());
    server.respond("POST", "/voice/up.php", R"({"retcode":1})");
    auto action = TFHttpAsyncAction::create(api("/voice/up.php"), kit::Value { { "uid", 7 }, { "to", "a&b" } },
        kit::Value { { "voice", voice.string() } }, owner->self());
    action->setDataObject("v");
    (void)owner->queue.addTFAction(action);
    runUntilAnswered(1);

    auto request = server.requests().at(0);
    std::string d = delimiter(request);
    // In a multipart body "a&b" needs no escaping. The last part is followed by the same delimiter
    // as the others, without the two extra dashes that would close the body, and the comparison is
    // exact, so adding them fails here.
    EXPECT_EQ(request.body, d + "Content-Disposition: form-data; name=\"uid\"\r\n\r\n7" + d
            + "Content-Disposition: form-data; name=\"to\"\r\n\r\na&b" + d
            + "Content-Disposition: form-data; name=\"voice\"; filename=\"v.amr\"\r\n"
              "Content-Type: \"application/octet-stream\"\r\n\r\n" + std::string("#!AMR\n\0\1", 8) + d);
    EXPECT_EQ(request.headers.value("Content-Length"), std::to_string(request.body.size()));
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(info "v" {"retcode":1})" }));
}

TEST_F(LocalServerRequestTest, anImageUploadArrivesWholeWithProgressUpToTheTotal)
{
    auto image = std::make_shared<kit::ui::Image>(120, 90);
    // Varied but repeatable bytes: for i = 129, 3999 ^ 1 is 3998, stored as 158. The picture can
    // thus be encoded again below and compared byte for byte.
    for (std::size_t i = 0; i < image->rgba().size(); ++i)
        image->rgba()[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 7));
    server.respond("POST", "/photo/upload.php", R"({"retcode":1})");
    (void)owner->queue.addTAction(
        TUpLoadImageAction::create(api("/photo/upload.php"), "uid=7&token=t1", image, 4, owner->self()));
    runUntilAnswered(1);

    auto request = server.requests().at(0);
    std::string d = delimiter(request);
    // The parameter text "uid=7&token=t1" arrives split into one part per field, ahead of the
    // picture. The JPEG must match an encoding at quality 0.9.
    std::string expected = d + "Content-Disposition: form-data; name=\"uid\"\r\n\r\n7" + d
        + "Content-Disposition: form-data; name=\"token\"\r\n\r\nt1" + d
        + "Content-Disposition: form-data; name=\"upload_file\"; filename=\"image.jpg\"\r\n"
          "Content-Type: \"image/jpeg\"\r\n\r\n" + kit::media::ImageEncoder::jpegRepresentation(*image, 0.9) + d;
    EXPECT_EQ(request.body, expected);
    ASSERT_FALSE(owner->sent.empty());
    // The total counts the whole body with its delimiters and part headers, not just the picture,
    // and the last report reaches it.
    EXPECT_EQ(owner->sent.back(), std::make_pair(int32_t(expected.size()), int32_t(expected.size())));
    EXPECT_EQ(owner->lines, std::vector<std::string>({ R"(ok 4 {"retcode":1})" }));
}

// A host that never ends a reply, as one did on the request sent at every launch, costs a failed
// request: each kind of reply stops at its own cap, before it is read whole. A pack larger than
// any reply kept in memory still arrives, streamed to its file.
TEST_F(LocalServerRequestTest, eachKindOfReplyStopsAtItsOwnCap)
{
    // Repeats a block of one mebibyte, so 4096 stands for 4 GiB without the server holding that
    // much.
    auto sent = [](std::string contentType, std::size_t mebibytes) {
        auto reply = kit::testing::HttpServerReply::json(std::string(1024 * 1024, 'b'));
        reply.contentType = std::move(contentType);
        reply.repeats = mebibytes; // No length announced: the cap is met while the bytes arrive.
        return reply;
    };
    server.respond("GET", "/splash.php", sent("application/json", 4096));
    server.respond("POST", "/photo/get.php", sent("image/jpeg", 17));
    server.respond("GET", "/emoticon/p1.zip", sent("application/zip", 6));
    (void)owner->queue.addTAction(THttpAsyncAction::create(api("/splash.php"), "GET", std::nullopt, 1, owner->self()));
    auto photo = FileDownload::create(api("/photo/get.php"), kit::Value(), "m1", owner->self());
    // The kind selects the cap. The 17 MiB sent for this picture exceed it, while the 6 MiB pack
    // below passes under its own.
    photo->setReplyKind(RequestLimits::Kind::Picture);
    (void)owner->queue.addTFAction(photo);
    auto pack = FileDownload::create(api("/emoticon/p1.zip"), kit::Value(), "p1", owner->self());
    pack->setReplyKind(RequestLimits::Kind::Pack);
    // Makes the download a GET. The photo above goes out as a POST, and the server has a pack
    // reply for GET only.
    pack->setMustGet(true);
    (void)owner->queue.addTFAction(pack);
    runUntilAnswered(3);

    auto tooLarge = kit::describeUrlError(kit::UrlErrorCode::DataLengthExceedsMaximum);
    auto zip = ZelmoraLocalData::documentDirectoryPathWithName("Zip") / "p1.zip";
    // The three requests run side by side and may end in any order. Sorted, "failed" precedes
    // "file", and the quote in "m1" precedes the digit 1.
    std::sort(owner->lines.begin(), owner->lines.end());
    EXPECT_EQ(owner->lines,
        std::vector<std::string>({ std::string("failed \"m1\" ") + tooLarge, "failed 1 " + std::string(tooLarge),
            "file \"p1\" " + zip.string() }));
    // The size on disk shows that the pack arrived whole: 6 x 1024 x 1024 is 6291456 bytes.
    EXPECT_EQ(kit::FileManager::fileSize(zip).value_or(0), 6u * 1024 * 1024);
    auto images = ZelmoraLocalData::getCurrentUserStoreageSubDirectory("Image");
    EXPECT_TRUE(kit::FileManager::listRecursively(images).empty()); // Neither the picture nor a part of it.
}

} // namespace
} // namespace zelmora::testing
