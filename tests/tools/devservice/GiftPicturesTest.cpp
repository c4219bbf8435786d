#include "tests/tools/devservice/DevServiceFixture.h"

#include "kit/media/Image.h"

#include <set>

namespace devservice::testing {

namespace {

class GiftPictures : public DevServiceFixture { };

// Each gift has a picture of its own at both sizes, on a clear ground, so that a gift cell shows
// the gift and not a blank or a stranger's face; both are twice the points they are shown at (a
// cell's 64, the shown gift's 190), so that a screen of scale 2 does not enlarge them.
TEST_F(GiftPictures, everyGiftHasAPictureOfItsOwnAtBothSizes)
{
    std::set<std::string> seen;
    for (const char* pid : { "101", "102", "103", "104", "201", "202" }) {
        for (const auto& [suffix, pixels] : { std::pair { "_s.png", 128 }, std::pair { "_l.png", 384 } }) {
            SCOPED_TRACE(std::string(pid) + suffix);
            auto reply = rawGet(HostRole::Api, std::string("/gifts/") + pid + suffix);
            ASSERT_TRUE(reply);
            ASSERT_EQ(reply->status, 200);
            auto picture = kit::ui::Image::imageWithData(reply->body);
            ASSERT_TRUE(picture);
            EXPECT_EQ(picture->pixelWidth(), pixels);
            EXPECT_EQ(picture->pixelAt(0, 0)[3], 0) << "a clear corner";
            int drawn = 0;
            for (int y = 0; y < pixels; ++y) {
                for (int x = 0; x < pixels; ++x)
                    drawn += picture->pixelAt(x, y)[3] != 0 ? 1 : 0;
            }
            EXPECT_GT(drawn, pixels * pixels / 10) << "a drawing, not an empty square";
            EXPECT_TRUE(seen.insert(reply->body).second) << "the same picture as another gift";
        }
    }
}

// A received gift's row shows who gave it: the giver's nickname and avatar, as any member row does.
TEST_F(GiftPictures, receivedGiftsNameTheirGiverWithAnAvatar)
{
    auto signedOn = signOn("demo@zelmora.local", "demo1234");
    ASSERT_EQ(signedOn.value("retcode", 0), 1);
    auto reply = get(HostRole::Api,
        "/app.php?action=giftsystem&fun=listreceivegift&uid=" + std::to_string(signedOn.value("uid", 0))
            + "&token=" + signedOn.value("token", "") + "&page=1&pagenum=10");
    ASSERT_EQ(reply.value("retcode", 0), 1) << reply;
    ASSERT_FALSE(reply["data"].empty());
    for (const auto& record : reply["data"]) {
        EXPECT_EQ(record.value("3", "").rfind("Member ", 0), std::string::npos) << record;
        EXPECT_EQ(record.value("221", "").rfind(m_service->urls().web + "/files/avatar/", 0), 0u) << record;
    }
}

} // namespace

} // namespace devservice::testing
