/*
 * Checks the photo album's request texts, its reply readers and the address rules that connect
 * them. A list reply is read into addresses and check states, which become Photo objects with
 * small and large forms. The small form's file name in turn yields the id a delete request sends.
 * Requests take their host from the shared ServiceHosts, which the fixture sets before a test and
 * puts back after it. The other checks work on plain values, with no network or event loop.
 */
#include "Connect/PhotoAlbumRequests.h"

#include "Connect/ServiceHosts.h"
#include "Modal/Photo.h"

#include "kit/foundation/Value.h"
#include "kit/media/Image.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

constexpr uint32_t kCatalog = 7;

class PhotoAlbumRequestsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ServiceHosts hosts;
        hosts.apiHost = "http://api";
        ServiceHosts::setShared(hosts);
    }
    void TearDown() override { ServiceHosts::setShared(ServiceHosts()); }

    // The token holds "&" and "=" on purpose: unescaped, it would split into extra parameters, and
    // the expected texts below would not match.
    const AlbumRequester member { 42, "to&ken=1", 640 };
    // With id 0 and an empty token the list request says access=0 and leaves out uid and token.
    const AlbumRequester visitor { 0, "", 750 };
};

TEST_F(PhotoAlbumRequestsTest, sizeFormsFollowTheLetterRules)
{
    struct Case {
        const char* url;
        const char* small; // "-" for none
        const char* large;
    };
    // For the small form, the character before the "_" is replaced by "t" and everything from
    // there to the last "." is dropped; with no "_", just the character before that "." changes.
    // So "123456789d_2.jpg" gives "123456789t.jpg". The large form does the same with "d" but
    // looks for "_iphone", so in that address only the "2" is replaced and the result is
    // "123456789d_d.jpg".
    const Case cases[] = {
        { "http://h/p/123456789d.jpg", "http://h/p/123456789t.jpg", "http://h/p/123456789d.jpg" },
        { "http://h/p/123456789d_2.jpg", "http://h/p/123456789t.jpg", "http://h/p/123456789d_d.jpg" },
        { "http://h/p/123456789t_iphone.jpg", "http://h/p/123456789t.jpg", "http://h/p/123456789d.jpg" },
        { "http://h/p/9m_iphone.jpg", "http://h/p/9t.jpg", "http://h/p/9d.jpg" },
        // The search runs over the whole address: a "_" in a folder takes the rest of the path with it.
        { "http://h/my_album/123d.jpg", "http://h/mt.jpg", "http://h/my_album/123d.jpg" },
        { "http://h/a_iphone/123t.jpg", "http://h/t.jpg", "http://h/d.jpg" },
        // A "_" (or "_iphone") after the last "." leaves the address unchanged.
        { "http://h/p/123d.jpg_x", "http://h/p/123d.jpg_x", "http://h/p/123d.jpg_x" },
        { "http://h/p.x/123d_iphone", "http://h/p.x/123d_iphone", "http://h/p.x/123d_iphone" },
        // Nothing before the "_" or the ".": unchanged.
        { "_x.jpg", "_x.jpg", "_d.jpg" },
        { ".jpg", ".jpg", ".jpg" },
        { "http://h/p/123d", "-", "-" },
        { "", "-", "-" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        // An address without any "." has no form at all, which is different from being returned
        // unchanged; value_or turns that into the "-" of the table.
        EXPECT_EQ(PhotoAlbumRequests::getSmallImageFrom(c.url).value_or("-"), c.small);
        EXPECT_EQ(PhotoAlbumRequests::getLargeImageFrom(c.url).value_or("-"), c.large);
    }
}

TEST_F(PhotoAlbumRequestsTest, idsComeFromTheFileNames)
{
    EXPECT_EQ(PhotoAlbumRequests::photoIdFrom("http://h/p/123d_iphone.jpg"), "123d_iphone.jpg");
    // The id is what follows the last "/", so without a slash it is empty, even though the text
    // looks like a file name.
    EXPECT_EQ(PhotoAlbumRequests::photoIdFrom("123d.jpg"), "");

    struct Case {
        const char* smallUrl;
        const char* deleteId; // "-" for none
    };
    // The id runs from after the last "/" up to the last "t" of the file name. There is none when
    // the slash or the "t" is missing, or when nothing stands between them, as in "/t.jpg".
    const Case cases[] = {
        { "http://h/p/123456789t.jpg", "123456789" },
        { "http://h/tt/a1t2t.jpg", "a1t2" }, // The last "t" of the file name only.
        { "/555t.jpg", "555" },
        { "http://h/p/123d.jpg", "-" },
        { "http://h/p/t.jpg", "-" },
        { "123456789t.jpg", "-" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.smallUrl);
        EXPECT_EQ(PhotoAlbumRequests::deleteIdFrom(c.smallUrl).value_or("-"), c.deleteId);
    }
    // What a screen keeps after an upload gives the upload's id back.
    EXPECT_EQ(PhotoAlbumRequests::deleteIdFrom(PhotoAlbumRequests::uploadedSmallUrl("8800")), "8800");
}

TEST_F(PhotoAlbumRequestsTest, requestTextsEscapeTheServiceValues)
{
    auto other = PhotoAlbumRequests::getUserPhotoLists(member, 10001, kCatalog);
    EXPECT_EQ(other.url, "http://api/photo/http_get.php");
    EXPECT_EQ(other.parameters,
        "looked_uid=10001&type=photo&access=1&uid=42&token=to%26ken%3D1&clientid=11&screenwidth=640");
    // The catalog is not part of the text sent; it travels beside it in the request object.
    EXPECT_EQ(other.catalog, kCatalog);
    EXPECT_EQ(PhotoAlbumRequests::getUserPhotoLists(visitor, 10001, 1).parameters,
        "looked_uid=10001&type=photo&access=0&clientid=11&screenwidth=750");
    // For the own album the looked-up id is the member's own, and the two extra parameters come
    // last.
    EXPECT_EQ(PhotoAlbumRequests::getOwnPhotoLists(member, 2998).parameters,
        "looked_uid=42&type=photo&access=1&uid=42&token=to%26ken%3D1&clientid=11&screenwidth=640&ifself=1&flag=5");

    auto upload = PhotoAlbumRequests::uploadPhoto(member, 1003);
    EXPECT_EQ(upload.url, "http://api/photo/http_upload.php");
    EXPECT_EQ(upload.parameters, "uid=42&type=photo&token=to%26ken%3D1");
    EXPECT_EQ(PhotoAlbumRequests::uploadAvatar(member, 10).parameters, "uid=42&type=avatar&token=to%26ken%3D1");

    auto remove = PhotoAlbumRequests::deletePhoto(member, "http://h/p/12&x=t.jpg", 3001);
    // An assertion that stops the test, because the result is dereferenced on the next lines.
    ASSERT_TRUE(remove);
    EXPECT_EQ(remove->url, "http://api/photo/http_delete.php");
    // The file name "12&x=t.jpg" gives the id "12&x=", which has to be escaped like the token.
    EXPECT_EQ(remove->parameters, "uid=42&type=photo&pid=12%26x%3D&token=to%26ken%3D1");
    EXPECT_EQ(remove->catalog, 3001u);
    // Without a slash no delete id can be found, so no request is built.
    EXPECT_FALSE(PhotoAlbumRequests::deletePhoto(member, "no-slash-t.jpg", 3001));
}

TEST_F(PhotoAlbumRequestsTest, listRepliesReadEveryShapeOfMsgAndFlag)
{
    struct Case {
        const char* reply;
        std::vector<std::string> urls;
        std::vector<std::string> states;
    };
    // The msg field is JSON text inside a JSON string and is parsed a second time. Flags count
    // only when there is one for each address: "1,1" beside three addresses gives three "0"
    // states. An element that is not a string becomes an empty address, which keeps the later
    // positions in step with their flags.
    const Case cases[] = {
        { R"({"retcode":1,"msg":"[\"/a1d.jpg\",\"/b2d.jpg\"]","flag":"0,1"})", { "/a1d.jpg", "/b2d.jpg" }, { "0", "1" } },
        { R"({"retcode":1,"msg":"[\"/a\",\"/b\",\"/c\"]","flag":"1,1"})", { "/a", "/b", "/c" }, { "0", "0", "0" } },
        { R"({"retcode":1,"msg":"[\"/a\",5]"})", { "/a", "" }, { "0", "0" } },
        { R"({"retcode":1,"msg":"[]","flag":""})", {}, {} },
        { R"({"retcode":1,"msg":""})", {}, {} },
        { R"({"retcode":1,"msg":"not json"})", {}, {} },
        { R"({"retcode":1,"msg":"{\"a\":1}"})", {}, {} },
        { R"({"retcode":1})", {}, {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        auto read = AlbumListReply::read(kit::parseJson(c.reply).value());
        // Success follows the retcode alone: an unreadable or absent msg still succeeds, with
        // empty lists.
        EXPECT_TRUE(read.succeeded());
        EXPECT_EQ(read.urls, c.urls);
        EXPECT_EQ(read.checkStates, c.states);
    }
    EXPECT_FALSE(AlbumListReply::read(kit::parseJson(R"({"retcode":-1025})").value()).succeeded());
}

TEST_F(PhotoAlbumRequestsTest, uploadRepliesTellTheFullAlbumApart)
{
    auto ok = AlbumUploadReply::read(kit::parseJson(R"({"retcode":1,"pid":"8800"})").value());
    EXPECT_TRUE(ok.succeeded());
    EXPECT_EQ(ok.pid, "8800");
    // A full album needs both the retcode -1026 and the msg -3, given as a number or as text. The
    // last two checks change one of them at a time.
    EXPECT_TRUE(AlbumUploadReply::read(kit::parseJson(R"({"retcode":-1026,"msg":-3})").value()).overLimit);
    EXPECT_TRUE(AlbumUploadReply::read(kit::parseJson(R"({"retcode":-1026,"msg":"-3"})").value()).overLimit);
    EXPECT_FALSE(AlbumUploadReply::read(kit::parseJson(R"({"retcode":-1026,"msg":-2})").value()).overLimit);
    EXPECT_FALSE(AlbumUploadReply::read(kit::parseJson(R"({"retcode":-1,"msg":-3})").value()).overLimit);
}

TEST_F(PhotoAlbumRequestsTest, ownAlbumSkipsAddressesWithoutADotAndTheProfileKeepsThem)
{
    auto reply = AlbumListReply::read(
        kit::parseJson(R"({"retcode":1,"msg":"[\"http://h/1m_iphone.jpg\",\"http://h/nodot\",\"http://h/3d.jpg\"]","flag":"1,0,0"})")
            .value());
    auto own = PhotoAlbumRequests::ownAlbumPhotos(reply, true);
    // Three addresses go in and two photos come out. The check stops the test here because the
    // lines below index into the list.
    ASSERT_EQ(own.size(), 2u);
    EXPECT_EQ(own[0]->smallUrlStr, "http://h/1t.jpg");
    EXPECT_EQ(own[0]->largeUrlStr, "http://h/1m_iphone.jpg"); // As received.
    EXPECT_EQ(own[0]->photoIdStr, "1m_iphone.jpg");
    EXPECT_TRUE(own[0]->checkState);
    EXPECT_TRUE(own[0]->isMan);
    EXPECT_FALSE(own[1]->checkState); // The state of its own position, not of the skipped one.

    // The second argument chooses the large picture: false derives the "d" form, while true keeps
    // the address as received. For "1m_iphone.jpg" that is "1d.jpg" or "1m_iphone.jpg".
    auto onWifi = PhotoAlbumRequests::memberAlbumPhotos(reply.urls, false);
    ASSERT_EQ(onWifi.size(), 3u);
    EXPECT_EQ(onWifi[0]->largeUrlStr, "http://h/1d.jpg");
    EXPECT_EQ(onWifi[1]->smallUrlStr, "http://h/nodot");
    EXPECT_EQ(onWifi[1]->largeUrlStr, "http://h/nodot");
    auto onMobileData = PhotoAlbumRequests::memberAlbumPhotos(reply.urls, true);
    EXPECT_EQ(onMobileData[0]->largeUrlStr, "http://h/1m_iphone.jpg");
}

TEST_F(PhotoAlbumRequestsTest, uploadsAreCutToAtMost640By960)
{
    struct Case {
        int width, height;
        double expectedWidth, expectedHeight;
    };
    // Each side has its own limit. For 1280x1280 the ratios are 0.5 for the width and 0.75 for the
    // height; 0.75 gives 960x960, which covers the whole 640x960 area. With 800x500 only the width
    // is over, and the height stays 500.
    const Case cases[] = {
        { 1280, 1280, 640, 960 }, // Both over: filled, by the larger ratio.
        { 800, 500, 640, 500 },
        { 500, 1200, 500, 960 },
        { 640, 960, 640, 960 },
        { 300, 200, 300, 200 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        auto image = std::make_shared<kit::ui::Image>(c.width, c.height);
        auto reduced = PhotoAlbumRequests::imageForUpload(image);
        ASSERT_TRUE(reduced);
        EXPECT_EQ(reduced->size().width, c.expectedWidth);
        EXPECT_EQ(reduced->size().height, c.expectedHeight);
        if (c.width <= 640 && c.height <= 960) {
            // Compares the pointers, not the pixels: an image within both limits must come back as
            // the same object.
            EXPECT_EQ(reduced, image); // Sent as picked.
        }
    }
    EXPECT_FALSE(PhotoAlbumRequests::imageForUpload(nullptr));
}

} // namespace
} // namespace zelmora
