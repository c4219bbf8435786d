// A page from the public internet reaches neither this device nor a private network through a name
// that leads there: the picture is asked of no one, and the page shows without it. Real connections
// through libcurl to a local server, the name made to lead there as DNS may.

#include "kit/foundation/Clock.h"
#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/CurlTransport.h"
#include "kit/net/Url.h"
#include "kit/net/UrlRequest.h"
#include "kit/net/UrlTransport.h"
#include "kit/testing/LocalHttpServer.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/PageDocument.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

using namespace kit::ui;

namespace {

// Puts a web view in a window and a PNG on a local server, with a host name that leads to that
// server. The picture's address is built from the server's port, so the server is declared before
// it.
struct WebPagePictureAddressTest : ::testing::Test {
    WebPagePictureAddressTest()
    {
        kit::Clock::installSystemClock();
        kit::DispatchQueue::setInlineMode(true);
        // libcurl takes proxies from these variables, and a proxy would look the name up itself
        // instead of using the address given below.
        for (const char* variable : { "http_proxy", "all_proxy", "ALL_PROXY" })
            unsetenv(variable);
        transport->resolveForTesting("pictures.example", server.port(), "127.0.0.1");
        kit::UrlTransport::install(transport);
        // The sink writes into this object, so it has to be taken out before the object goes.
        kit::log::setSink([this](kit::log::Level, std::string_view line) { logged.emplace_back(line); });
        Image image(8, 8, 1, std::vector<std::uint8_t>(8 * 8 * 4, 200));
        kit::testing::HttpServerReply png;
        png.body = kit::media::ImageEncoder::pngRepresentation(image);
        png.contentType = "image/png";
        server.respond("GET", "/a.png", png);
        auto controller = ViewController::create();
        controller->view()->addSubview(web);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
    }
    // The transport, the sink and the pages are set through static calls and would outlast the
    // test. This body runs before the members are destroyed, so no log line can reach a dead list.
    ~WebPagePictureAddressTest() override
    {
        kit::UrlTransport::install(nullptr);
        kit::log::resetSink();
        WebView::removeAllPages();
    }
    // The page is registered under its address before the load asks for it. Whatever the address,
    // the HTML names the same picture, so the two loads differ in where the page comes from.
    void open(const std::string& address)
    {
        WebPage page;
        page.html = "<p>Members nearby</p><img src='" + picture + "' width=40 height=40>";
        WebView::setPage(address, page);
        web->loadRequest(kit::UrlRequest(kit::Url::parse(address)));
    }
    // Lines are never cleared, so this stays true once a refusal has been logged.
    bool refusalLogged() const
    {
        return std::ranges::any_of(logged,
            [](const std::string& line) { return line.find("pictures.example") != std::string::npos; });
    }
    // Looks for a single text command equal to the given words, not for a part of one, so it is
    // asked for "nearby" and not the whole sentence. Layout runs first so that the recording shows
    // the current page.
    bool pageShowsText(std::string_view text) const
    {
        window->layoutIfNeeded();
        auto screen = ViewPainter::recordScreen();
        return std::ranges::any_of(screen.commands(), [text](const auto& command) {
            const auto* drawn = std::get_if<draw::DrawText>(&command);
            return drawn && drawn->text == text;
        });
    }

    kit::testing::UiPlatformReset platform;
    kit::RunLoop& loop = kit::RunLoop::main();
    kit::testing::LocalHttpServer server;
    std::shared_ptr<kit::CurlTransport> transport = std::make_shared<kit::CurlTransport>();
    std::string picture = "http://pictures.example:" + std::to_string(server.port()) + "/a.png";
    std::vector<std::string> logged;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<WebView> web = WebView::create(Screen::mainScreen().bounds());
};

} // namespace

TEST_F(WebPagePictureAddressTest, aPublicPageAsksNoPictureOfANameThatLeadsToThisDevice)
{
    open("http://pages.example/members.html");
    // Waits for either outcome, so a request that does get through ends the wait at once and fails
    // the next check, rather than running to the 10 s limit.
    ASSERT_TRUE(loop.runUntil([&] { return server.requestCount() > 0 || refusalLogged(); }, 10));
    EXPECT_EQ(server.requestCount(), 0u);
    EXPECT_TRUE(pageShowsText("nearby"));
    EXPECT_EQ(web->document()->image(picture), nullptr);

    // A page from a private network may: the same picture comes from the same name.
    open("http://192.168.1.5/members.html");
    // Waits for the picture itself, since the earlier refusal is still in the log. The document is
    // checked first because there may be none yet. A count of 1 then covers both loads: none from
    // the first, one from this.
    ASSERT_TRUE(loop.runUntil([&] { return web->document() && web->document()->image(picture); }, 10));
    EXPECT_EQ(server.requestCount(), 1u);
}
