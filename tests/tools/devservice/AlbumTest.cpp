/*
 * Checks the photo album of the development service over HTTP: listing, uploading, deleting and
 * the pictures behind the listed addresses. SetUp signs the demo account on, and the helpers put
 * its uid and token into their requests. A listing answers addresses, from which the client's own
 * PhotoAlbumRequests rules derive the other sizes and the id a delete needs. Uploads change what
 * later listings show, and the clock behind m_now decides when a photo becomes visible to others,
 * so the steps inside a test depend on their order.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "tools/devservice/AlbumHandlers.h"
#include "tools/devservice/AlbumPictures.h"
#include "tools/devservice/DemoImages.h"

#include "Connect/PhotoAlbumRequests.h"

namespace devservice::testing {

namespace {

constexpr int kOtherMember = 10001;
using Fields = std::vector<std::pair<std::string, std::string>>;

} // namespace

class Album : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        m_uid = std::to_string(signedOn["uid"].get<long long>());
        m_token = signedOn["token"].get<std::string>();
    }

    // With own set, the request asks for the owner's view, whose reply adds a flag text with one
    // digit per photo: 0 for checked, 1 for still under check. Without it the reply holds checked
    // photos only, even when a member looks at the own album.
    kit::Value list(const std::string& looked, bool own)
    {
        return get(HostRole::Api, "/photo/http_get.php?looked_uid=" + looked + "&type=photo&access=1&uid=" + m_uid
                + "&token=" + m_token + "&clientid=11&screenwidth=640" + (own ? "&ifself=1&flag=5" : ""));
    }
    // The reply carries the addresses as JSON text inside msg, so they are parsed a second time. A
    // missing msg or text that does not parse gives an empty list.
    static std::vector<std::string> urls(const kit::Value& reply)
    {
        return kit::parseJson(reply.value("msg", "")).value_or(kit::Value::array()).get<std::vector<std::string>>();
    }
    kit::Value upload(const std::string& bytes)
    {
        return postMultipart("/photo/http_upload.php", Fields { { "uid", m_uid }, { "type", "photo" }, { "token", m_token } }, bytes);
    }
    kit::Value remove(const std::string& pid)
    {
        return get(HostRole::Api, "/photo/http_delete.php?uid=" + m_uid + "&type=photo&pid=" + pid + "&token=" + m_token);
    }
    // rawGet takes a path, so the web host's address is cut off the front. The url must start with
    // that address: substr throws if the url is shorter and cuts in the wrong place if it differs.
    httplib::Result fetch(const std::string& url) { return rawGet(HostRole::Web, url.substr(m_service->urls().web.size())); }

    std::string m_uid;
    std::string m_token;
};

TEST_F(Album, demoMembersHaveCheckedPhotosInAllThreeSizes)
{
    auto visitor = get(HostRole::Api, "/photo/http_get.php?looked_uid=" + std::to_string(kOtherMember)
            + "&type=photo&access=0&clientid=11&screenwidth=640");
    ASSERT_EQ(visitor.value("retcode", 0), 1);
    auto listed = urls(visitor);
    ASSERT_FALSE(listed.empty());
    EXPECT_FALSE(visitor.contains("flag"));
    // The three sizes at the addresses the client derives by its own rules.
    const auto& first = listed.front();
    struct Size {
        std::string url;
        int width, height;
    };
    // Shown across the screen at scale 2, a photo is 640 pixels wide: a smaller one is scaled up.
    const Size sizes[] = { { first, 640, 856 },
        { zelmora::PhotoAlbumRequests::getLargeImageFrom(first).value_or(""), 640, 856 },
        { zelmora::PhotoAlbumRequests::getSmallImageFrom(first).value_or(""), 112, 138 } };
    for (const auto& [url, width, height] : sizes) {
        SCOPED_TRACE(url);
        // A size whose address could not be derived is an empty text and fails here, before fetch
        // would try to cut it.
        ASSERT_TRUE(url.starts_with(m_service->urls().web));
        auto image = fetch(url);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->get_header_value("Content-Type"), "image/jpeg");
        auto decoded = AlbumPictures::decode(image->body);
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->width, width);
        EXPECT_EQ(decoded->height, height);
    }
    auto unknown = get(HostRole::Api, "/photo/http_get.php?looked_uid=99&type=photo&access=0&clientid=11&screenwidth=640");
    EXPECT_EQ(unknown.value("retcode", 0), AlbumHandlers::NO_SUCH_MEMBER);
}

TEST_F(Album, uploadsAwaitTheCheckSeenOnlyByTheOwner)
{
    auto before = list(m_uid, true);
    ASSERT_EQ(before.value("retcode", 0), 1);
    EXPECT_EQ(before.value("flag", ""), "0,0,1"); // The demo account's last photo is still under check.
    EXPECT_EQ(urls(list(m_uid, false)).size(), 2u);

    // A refused upload adds nothing: the three starting photos and the one accepted make the four
    // flags below.
    EXPECT_EQ(upload("not an image").value("retcode", 0), AlbumHandlers::NOT_AN_IMAGE);
    auto uploaded = upload(DemoImages::encodeJpeg(DemoImages::splash(1)));
    ASSERT_EQ(uploaded.value("retcode", 0), 1);
    const auto pid = uploaded.value("pid", "");
    auto own = list(m_uid, true);
    EXPECT_EQ(own.value("flag", ""), "0,0,1,1");
    EXPECT_TRUE(urls(own).back().ends_with("/" + pid + "m_iphone.jpg"));
    const auto small = zelmora::PhotoAlbumRequests::getSmallImageFrom(urls(own).back()).value_or("");
    EXPECT_EQ(zelmora::PhotoAlbumRequests::deleteIdFrom(small), pid);
    auto thumbnail = AlbumPictures::decode(fetch(small)->body);
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->width, AlbumPictures::THUMBNAIL_WIDTH);

    *m_now += AlbumStore::CHECK_SECONDS;
    m_token = signOn("demo@zelmora.local", "demo1234")["token"].get<std::string>();
    EXPECT_EQ(list(m_uid, true).value("flag", ""), "0,0,0,0");
    EXPECT_EQ(urls(list(m_uid, false)).size(), 4u);
}

TEST_F(Album, aFullAlbumRefusesAndADeleteMakesRoom)
{
    const auto jpeg = DemoImages::encodeJpeg(DemoImages::avatar(2, false));
    std::string lastPid;
    // The owner's view is counted, because fresh uploads are still under check and missing from
    // the visitor's view, whose size would not grow.
    while (urls(list(m_uid, true)).size() < AlbumStore::MAX_PHOTOS)
        lastPid = upload(jpeg).value("pid", "");
    auto refused = upload(jpeg);
    EXPECT_EQ(refused.value("retcode", 0), AlbumHandlers::ALBUM_FULL);
    EXPECT_EQ(refused.value("msg", 0), AlbumHandlers::ALBUM_FULL_MSG);

    // A pid written as a path gets the same answer as a photo that is already deleted.
    EXPECT_EQ(remove("../../avatar/x").value("retcode", 0), AlbumHandlers::NO_SUCH_PHOTO);
    EXPECT_EQ(remove(lastPid).value("retcode", 0), 1);
    EXPECT_EQ(remove(lastPid).value("retcode", 0), AlbumHandlers::NO_SUCH_PHOTO);
    EXPECT_EQ(urls(list(m_uid, true)).size(), AlbumStore::MAX_PHOTOS - 1);
    auto again = upload(jpeg);
    ASSERT_EQ(again.value("retcode", 0), 1);
    EXPECT_NE(again.value("pid", ""), lastPid); // A new address, never a cached old picture.

    // Another member's photo cannot be deleted with the own token.
    auto other = urls(list(std::to_string(kOtherMember), false)).front();
    // The id is the file name without its ending m_iphone.jpg, which has 12 characters:
    // 123m_iphone.jpg would give 123.
    auto otherPid = other.substr(other.rfind('/') + 1, other.size() - other.rfind('/') - 1 - 12);
    EXPECT_EQ(remove(otherPid).value("retcode", 0), AlbumHandlers::NO_SUCH_PHOTO);
}

} // namespace devservice::testing
