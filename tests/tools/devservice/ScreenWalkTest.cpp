// Every registered screen, opened as the console's gallery opens it (pushed over the signed-in
// tab bar, about the signed-in member, with the stand-in's demo data), left to settle and closed
// again, must be gone once it is closed: a screen kept by a timer, a stored block, a notification
// or a cycle of its own stays in memory for the rest of the run, and its work goes on unseen.
// The client's requests reach the stand-in through the fake transport, so the run loop's clock
// stays the test's.

#include "tests/App/FrameFixture.h"
#include "tests/tools/devservice/DevServiceFixture.h"

#include "App/BuiltScreens.h"
#include "App/ScreenGallery.h"
#include "Connect/ServiceHosts.h"
#include "kit/testing/UiDriver.h"

namespace devservice::testing {
namespace {

using kit::testing::FakeReply;
using kit::testing::FakeRequest;
using zelmora::ScreenRegistry;
using zelmora::ScreenRequest;

// The request as the stand-in answers it over loopback.
FakeReply forward(const FakeRequest& request)
{
    auto schemeEnd = request.url.find("://");
    auto pathStart = schemeEnd == std::string::npos ? std::string::npos : request.url.find('/', schemeEnd + 3);
    if (pathStart == std::string::npos)
        return FakeReply::failure(kit::UrlErrorCode::BadUrl);
    httplib::Client client(request.url.substr(0, pathStart));
    httplib::Headers headers;
    std::string contentType = "application/x-www-form-urlencoded";
    for (const auto& [name, value] : request.headers.fields()) {
        if (kit::HttpHeaders::namesEqual(name, "Content-Type"))
            contentType = value;
        else
            headers.emplace(name, value);
    }
    auto target = request.url.substr(pathStart);
    auto reply = request.method == "POST" ? client.Post(target, headers, request.body, contentType)
                                          : client.Get(target, headers);
    if (!reply)
        return FakeReply::failure(kit::UrlErrorCode::CannotConnectToHost);
    return FakeReply::bytes(reply->body, reply->get_header_value("Content-Type"), reply->status);
}

class ScreenWalk : public DevServiceFixture {
protected:
    void SetUp() override
    {
        DevServiceFixture::SetUp();
        auto signedOn = signOn("demo@zelmora.local", "demo1234");
        ASSERT_EQ(signedOn.value("retcode", 0), 1) << signedOn;
        m_member = static_cast<uint32_t>(signedOn["uid"].get<std::int64_t>());
        m_frame = std::make_unique<zelmora::testing::LaunchedFrame>();
        zelmora::ServiceHosts hosts;
        hosts.apiHost = hosts.markerHost = m_service->urls().api;
        hosts.apiHost2 = m_service->urls().geo;
        hosts.webHost = hosts.watermarkHost = m_service->urls().web;
        hosts.mobileWebHost = m_service->urls().mobileWeb;
        hosts.oauth1OpenHost = hosts.oauth1ApiHost = hosts.oauth2Host = m_service->urls().microblog;
        zelmora::ServiceHosts::setShared(hosts);
        m_frame->network.respondWith(forward);
        ScreenRegistry::resetShared();
        zelmora::registerBuiltScreens(ScreenRegistry::shared());
        m_frame->launch();
        zelmora::ShareData::sharedInstance().deviceInfo()->token = signedOn.value("token", std::string());
        zelmora::testing::LaunchedFrame::signIn(m_member);
        ASSERT_NE(driver().visibleTabBarController(), nullptr);
    }
    void TearDown() override
    {
        m_frame.reset();
        DevServiceFixture::TearDown();
    }

    kit::testing::UiDriver driver() const { return kit::testing::UiDriver(m_frame->delegate->window()); }

    // Opens the screen and lets what it starts run; answers it weakly.
    std::weak_ptr<kit::ui::ViewController> open(const std::string& name)
    {
        ScreenRequest request(name);
        request.memberId = m_member;
        auto screen = ScreenRegistry::shared().makeScreen(request);
        auto navigation = driver().visibleNavigationController();
        if (!screen || !navigation)
            return {};
        std::weak_ptr<kit::ui::ViewController> opened = screen;
        screen->setHidesBottomBarWhenPushed(true);
        navigation->pushViewController(std::move(screen), true);
        kit::RunLoop::main().advance(5);
        return opened;
    }

    // As the gallery closes a screen; then a minute passes, so that one-shot delays have run out.
    void closeAll()
    {
        auto ui = driver();
        zelmora::ScreenGallery::closeWhatWasOpened(ui);
        kit::RunLoop::main().advance(60);
    }

    uint32_t m_member = 0;
    std::unique_ptr<zelmora::testing::LaunchedFrame> m_frame;
};

TEST_F(ScreenWalk, everyScreenIsFreedOnceClosed)
{
    std::vector<std::string> kept;
    size_t opened = 0;
    for (const auto& name : ScreenRegistry::shared().screenNames()) {
        auto screen = open(name);
        opened += screen.expired() ? 0 : 1;
        closeAll();
        if (!screen.expired())
            kept.push_back(name);
    }
    EXPECT_GT(opened, 50u);
    EXPECT_GT(requestLogLines().size(), 100u); // The screens showed the stand-in's demo data.
    EXPECT_EQ(kept, std::vector<std::string>()) << "kept after being closed";
}

} // namespace
} // namespace devservice::testing
