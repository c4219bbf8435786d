// The web view's pages as a person meets them: laid out from what their host serves, drawn on the
// screen's picture, links followed by a tap, long pages scrolled, and hostile pages refused.

#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/net/UrlError.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/HtmlPageCheck.h"
#include "kit/ui/PageDocument.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <array>

using namespace kit::ui;
using kit::testing::FakeReply;
using kit::testing::UiDriver;

namespace {

class PageRecorder final : public WebViewDelegate {
public:
    std::vector<std::string> calls;

    bool webViewShouldStartLoadWithRequest(WebView&, const kit::UrlRequest& request,
        WebViewNavigationType type) override
    {
        calls.push_back(
            "should " + request.url->absoluteString() + (type == WebViewNavigationType::LinkClicked ? " link" : ""));
        return true;
    }
    void webViewDidFinishLoad(WebView& view) override { calls.push_back("finish " + view.pageTitle()); }
    void webViewDidFailLoadWithError(WebView&, const kit::Error& error) override
    {
        calls.push_back("fail " + std::to_string(error.code));
    }
};

std::string pngOf(int width, int height)
{
    Image image(width, height, 1, std::vector<std::uint8_t>(static_cast<size_t>(width * height * 4), 200));
    return kit::media::ImageEncoder::pngRepresentation(image);
}

// Every text the screen's picture draws.
std::vector<std::string> textsOnScreen()
{
    std::vector<std::string> texts;
    auto screen = ViewPainter::recordScreen();
    for (const auto& command : screen.commands()) {
        if (const auto* text = std::get_if<draw::DrawText>(&command))
            texts.push_back(text->text);
    }
    return texts;
}

struct WebPageTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<WebView> web = WebView::create(Screen::mainScreen().bounds());
    std::shared_ptr<PageRecorder> recorder = std::make_shared<PageRecorder>();
    UiDriver driver;

    void SetUp() override
    {
        auto controller = ViewController::create();
        controller->view()->addSubview(web);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        web->setDelegate(recorder);
    }
    void TearDown() override
    {
        WebView::setPageLimits({});
        WebView::removeAllPages();
    }
    void serve(const std::string& path, const std::string& html)
    {
        fake.respond("GET", path, FakeReply::bytes(html, "text/html; charset=utf-8"));
    }
    void open(const std::string& address)
    {
        web->loadRequest(kit::UrlRequest(kit::Url::parse(address)));
        driver.settle();
    }
};

} // namespace

TEST_F(WebPageTest, theScreenShowsThePageAndATapOnItsLinkNavigatesThroughTheDelegate)
{
    serve("/help/faq.html",
        "<html><head><title>Help</title></head><body style='margin:0'><h1>How to meet</h1>"
        "<p>Fill in your profile first.</p>"
        "<a href='answers.html?id=2' style='display:block;height:2000px'>Read the answers</a></body></html>");
    serve("/help/answers.html", "<p>Answers</p>");
    open("http://pages.test/help/faq.html?uid=7&rh=SIGNED");

    EXPECT_EQ(recorder->calls,
        (std::vector<std::string> { "should http://pages.test/help/faq.html?uid=7&rh=SIGNED", "finish Help" }));
    auto texts = textsOnScreen();
    for (const char* word : { "How", "meet", "profile", "Read", "answers" })
        EXPECT_NE(std::find(texts.begin(), texts.end(), word), texts.end()) << word;
    for (const auto& text : texts)
        EXPECT_EQ(text.find("rh="), std::string::npos) << text;

    recorder->calls.clear();
    ASSERT_TRUE(driver.tap(web));
    EXPECT_EQ(recorder->calls,
        (std::vector<std::string> { "should http://pages.test/help/answers.html?id=2 link", "finish " }));
    EXPECT_EQ(fake.lastRequest().path, "/help/answers.html");
    EXPECT_TRUE(web->canGoBack());
}

TEST_F(WebPageTest, aLongPageScrollsAndTheNextPageStartsAtItsTop)
{
    serve("/long.html", "<body style='margin:0'><div style='height:3000px'>Top</div><p>Bottom</p></body>");
    serve("/short.html", "<body style='background-color:#123456'><p>Short</p></body>");
    open("http://pages.test/long.html");
    auto scroll = web->scrollView();
    EXPECT_GT(scroll->contentSize().height, 3000);
    ASSERT_TRUE(driver.drag(scroll, { { 0, 200 }, { 0, 600 } }));
    driver.wait(1);
    EXPECT_GT(scroll->contentOffset().y, 300);

    open("http://pages.test/short.html");
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(scroll->contentSize().height, web->bounds().height()); // Too short to scroll: its content fills the view.
    auto picture = ViewPainter::ofView(*web, 1);
    auto belowThePage = picture->pixelAt(10, static_cast<int>(web->bounds().height()) - 10);
    EXPECT_EQ((std::array<int, 3> { belowThePage[0], belowThePage[1], belowThePage[2] }),
        (std::array<int, 3> { 0x12, 0x34, 0x56 }))
        << "the page's own background fills the view";
}

TEST_F(WebPageTest, picturesAreFetchedWithinTheirLimitsAndDrawn)
{
    auto limits = WebView::pageLimits();
    limits.images = 2;
    limits.imageBytes = 4000;
    limits.imagePixels = 100 * 100;
    WebView::setPageLimits(limits);
    fake.respond("GET", "/face.png", FakeReply::bytes(pngOf(40, 30), "image/png"));
    fake.respond("GET", "/huge.png", FakeReply::bytes(pngOf(200, 200), "image/png")); // Small file, too many pixels.
    fake.respond("GET", "/third.png", FakeReply::bytes(pngOf(10, 10), "image/png"));
    serve("/photos.html", "<img src='/face.png'><img src='/huge.png'><img src='/third.png'>");
    open("http://pages.test/photos.html");

    std::vector<std::string> fetched;
    for (const auto& request : fake.requests())
        fetched.push_back(request.path);
    EXPECT_EQ(fetched, (std::vector<std::string> { "/photos.html", "/face.png", "/huge.png" })); // Two at most.
    DrawingContext page;
    web->document()->draw(page, { 0, 0, 320, 1000 });
    std::vector<Size> drawn;
    for (const auto& command : page.commands()) {
        if (const auto* image = std::get_if<draw::DrawImage>(&command))
            drawn.push_back(image->rect.size);
    }
    EXPECT_EQ(drawn, (std::vector<Size> { { 40, 30 } }));
}

TEST_F(WebPageTest, aPageBeyondItsLimitsFailsToLoadAndKeepsWhatWasShown)
{
    auto limits = WebView::pageLimits();
    limits.pageBytes = 2000;
    limits.depth = 20;
    WebView::setPageLimits(limits);
    serve("/fine.html", "<p>Fine</p>");
    std::string deep;
    for (int level = 0; level < 30; ++level)
        deep += "<div>";
    serve("/deep.html", deep);
    serve("/long.html", "<p>" + std::string(5000, 'x') + "</p>");
    open("http://pages.test/fine.html");
    auto shown = web->document();

    recorder->calls.clear();
    open("http://pages.test/deep.html");
    open("http://pages.test/long.html");
    EXPECT_EQ(recorder->calls,
        (std::vector<std::string> { "should http://pages.test/deep.html",
            "fail " + std::to_string(HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX), "should http://pages.test/long.html",
            "fail " + std::to_string(static_cast<int>(kit::UrlErrorCode::DataLengthExceedsMaximum)) }));
    EXPECT_EQ(web->document(), shown);
    EXPECT_EQ(web->request()->url->absoluteString(), "http://pages.test/fine.html");
}

// Each limit on a page that passes it by a little, beside the same page just within it.
TEST(HtmlPageCheckTest, eachLimitRefusesThePageThatPassesIt)
{
    auto repeat = [](std::string_view part, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += part;
        return text;
    };
    PageLimits limits;
    limits.pageBytes = 4000;
    limits.tags = 50;
    limits.openFormatting = 4;
    limits.nodes = 40;
    limits.words = 30;
    limits.depth = 12;
    limits.styleBytes = 200;
    limits.styleRules = 5;
    struct Case {
        const char* name;
        std::string within;
        std::string beyond;
    };
    const Case cases[] = {
        { "bytes", std::string(4000, 'a'), std::string(4001, 'a') },
        { "tags", repeat("</span>", 50),
            repeat("</span>", 51) }, // Stray closes the parser drops: tags, but no elements.
        { "formatting left open", repeat("<b>", 4) + repeat("</b>", 4) + repeat("<i>", 4),
            repeat("<b><i>", 2) + "<u>" },
        { "nodes", repeat("<span>a</span>", 17), repeat("<span>a</span>", 19) },
        { "words", repeat("word ", 30), repeat("word ", 31) },
        { "depth", repeat("<div>", 9), repeat("<div>", 10) }, // The document, html and body are 3 levels more.
        { "style bytes", "<style>" + std::string(190, ' ') + "</style>",
            "<style>" + std::string(201, ' ') + "</style>" },
        { "style rules", "<style>" + repeat("p{}", 5) + "</style>", "<style>" + repeat("p{}", 6) + "</style>" },
    };
    for (const auto& [name, within, beyond] : cases) {
        EXPECT_TRUE(HtmlPageCheck::check(within, limits)) << name;
        auto refused = HtmlPageCheck::check(beyond, limits);
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().code, HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX) << name;
    }
}

TEST(PageDocumentTest, linksAndPicturesAreReadAgainstThePageAddress)
{
    auto page = PageDocument::create("<base href='http://other.test/dir/'><a href='/top' style='display:block'>one</a>"
                                     "<a href='next?x=1' style='display:block'>two</a><img src='//cdn.test/p.png'>"
                                     "<img src='pic.png'>",
        "http://pages.test/a/b.html", PageLimits {});
    ASSERT_TRUE(page);
    auto& document = *page.value();
    document.layout({ 320, 480 });
    EXPECT_EQ(document.linkAt({ 20, 15 }), "http://other.test/top");
    EXPECT_EQ(document.linkAt({ 20, 40 }), "http://other.test/dir/next?x=1");
    EXPECT_EQ(document.linkAt({ 300, 200 }), std::nullopt);
    EXPECT_EQ(document.imageAddresses(),
        (std::vector<std::string> { "http://cdn.test/p.png", "http://other.test/dir/pic.png" }));
}
