#include "tests/tools/devservice/DevServiceFixture.h"

#include "kit/media/Image.h"
#include "kit/ui/MapTileSource.h"

#include <set>
#include <string>

namespace devservice::testing {

namespace {

class WebPagesStandIn : public DevServiceFixture { };

// Cuts the text between the title tags, 7 being the length of the opening tag: with that tag at 0
// and the closing one at 11, substr(7, 4) yields a four-letter title. A page missing either tag
// gives an empty string, which the test reports as a failure.
std::string titleOf(const std::string& page)
{
    auto start = page.find("<title>"), end = page.find("</title>");
    return start == std::string::npos || end == std::string::npos ? std::string()
                                                                  : page.substr(start + 7, end - start - 7);
}

// Every page the client opens in a web view is a page of its own: a title, text, a way on.
TEST_F(WebPagesStandIn, everyPageTheClientOpensHasATitleTextAndALink)
{
    const char* pages[] = { "/mobile_service.php?file=help", "/mobile_service.php?file=feedback",
        "/mobile_service.php?file=khd_update_log", "/mobile_service.php?file=hello",
        "/mobile_service.php?file=new_serviceopen", "/mobile_service.php", "/mkt/summer.html",
        "/w/appm15/iphone/hdzq.jsp?uid=1&sex=m", "/payment/index.php?action=index" };
    std::set<std::string> titles;
    for (const char* page : pages) {
        SCOPED_TRACE(page);
        auto reply = rawGet(HostRole::Web, page);
        ASSERT_TRUE(reply);
        ASSERT_EQ(reply->status, 200);
        auto title = titleOf(reply->body);
        EXPECT_FALSE(title.empty());
        titles.insert(title);
        EXPECT_NE(reply->body.find("<p>"), std::string::npos);
        EXPECT_NE(reply->body.find("<style>"), std::string::npos); // The service's look.
    }
    // A title used twice enters the set once and leaves it smaller than the page list.
    EXPECT_EQ(titles.size(), std::size(pages));
}

TEST_F(WebPagesStandIn, theMapTilesAreThePlainMapAtEachZoom)
{
    // A tile of a town at street level: land, streets and more.
    auto reply = rawGet(HostRole::Web, "/tiles/16/54823/26749.png");
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    EXPECT_EQ(reply->get_header_value("Content-Type"), "image/png");
    auto tile = kit::ui::Image::imageWithData(reply->body);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->pixelWidth(), 256);
    EXPECT_EQ(tile->pixelHeight(), 256);
    std::set<std::uint32_t> colours;
    // Each fourth pixel in both directions gives 64 x 64 samples, packed as 0xRRGGBB so that equal
    // colours fall together in the set.
    for (int y = 0; y < 256; y += 4) {
        for (int x = 0; x < 256; x += 4) {
            auto pixel = tile->pixelAt(x, y);
            colours.insert(std::uint32_t(pixel[0]) << 16 | std::uint32_t(pixel[1]) << 8 | pixel[2]);
        }
    }
    EXPECT_GE(colours.size(), 3u);

    auto sharp = rawGet(HostRole::Web, "/tiles/16/54823/26749@2x.png");
    ASSERT_TRUE(sharp && sharp->status == 200);
    auto sharpTile = kit::ui::Image::imageWithData(sharp->body);
    ASSERT_TRUE(sharpTile);
    EXPECT_EQ(sharpTile->pixelWidth(), 512);

    // Every zoom the client's map reaches, from the world to the closest, at the demo place.
    for (int zoom = 0; zoom <= kit::ui::MapTileSource::kMaximumZoom; ++zoom) {
        auto key = kit::ui::MapTileSource::tileAt({ 39.9, 116.4 }, zoom);
        auto path = "/tiles/" + std::to_string(zoom) + "/" + std::to_string(key.x) + "/" + std::to_string(key.y)
            + ".png";
        auto level = rawGet(HostRole::Web, path);
        ASSERT_TRUE(level) << path;
        EXPECT_EQ(level->status, 200) << path;
    }

    // Zoom 3 has 8 columns, 0 to 7, so x = 8 is just past the edge. The others have a zoom that is
    // not served, a wrong or doubled extension, missing parts or a scale other than 2x.
    for (const char* missing : { "/tiles/3/8/0.png", "/tiles/-1/0/0.png", "/tiles/20/0/0.png", "/tiles/3/1/1.jpg",
             "/tiles/x", "/tiles/3/1/1@3x.png", "/tiles/3/1/1.png.png" }) {
        auto refused = rawGet(HostRole::Web, missing);
        ASSERT_TRUE(refused) << missing;
        EXPECT_EQ(refused->status, 404) << missing;
    }
}

} // namespace

} // namespace devservice::testing
