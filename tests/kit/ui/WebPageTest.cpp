// The web view's pages as a person meets them: laid out from what their host serves, drawn on the
// screen's picture, links followed by a tap, long pages scrolled, and hostile pages refused.

#include "kit/foundation/DispatchQueue.h"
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
#include "kit/ui/ScreenPicture.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/WebView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace kit::ui;
using kit::testing::FakeReply;
using kit::testing::UiDriver;

namespace {

// Flattens the delegate callbacks into one list of strings, so a test can compare both what was
// called and in which order. An entry is "should" with the address, "finish" with the page title,
// or "fail" with the error code.
class PageRecorder final : public WebViewDelegate {
public:
    std::vector<std::string> calls;

    bool webViewShouldStartLoadWithRequest(WebView&, const kit::UrlRequest& request,
        WebViewNavigationType type) override
    {
        // The " link" suffix is what tells a navigation started by a tap from one the test asked
        // for through loadRequest.
        calls.push_back(
            "should " + request.url->absoluteString() + (type == WebViewNavigationType::LinkClicked ? " link" : ""));
        // Returning true lets the load go ahead; with false the tests below would have no finish
        // or fail entry to wait for.
        return true;
    }
    void webViewDidFinishLoad(WebView& view) override { calls.push_back("finish " + view.pageTitle()); }
    void webViewDidFailLoadWithError(WebView&, const kit::Error& error) override
    {
        calls.push_back("fail " + std::to_string(error.code));
    }
};

// Builds a flat picture at scale 1, four bytes to a pixel and each byte 200. Uniform pixels
// compress well, so a picture with many pixels still makes a small file, which the limit tests
// depend on.
std::string pngOf(int width, int height)
{
    Image image(width, height, 1, std::vector<std::uint8_t>(static_cast<size_t>(width * height * 4), 200));
    return kit::media::ImageEncoder::pngRepresentation(image);
}

// Every text the screen's picture draws.
std::vector<std::string> textsOnScreen()
{
    std::vector<std::string> texts;
    // Records the drawing commands instead of pixels, so a test can look for words without reading
    // glyphs back.
    auto screen = ViewPainter::recordScreen();
    for (const auto& command : screen.commands()) {
        if (const auto* text = std::get_if<draw::DrawText>(&command))
            texts.push_back(text->text);
    }
    return texts;
}

// Members are constructed in the order written and destroyed in reverse: the platform reset and
// the fake transport come before the window and the web view, and outlive them.
struct WebPageTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    kit::testing::FakeTransport fake;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<WebView> web = WebView::create(Screen::mainScreen().bounds());
    std::shared_ptr<PageRecorder> recorder = std::make_shared<PageRecorder>();
    UiDriver driver;

    void SetUp() override
    {
        kit::DispatchQueue::setInlineMode(true); // Pictures decode off the main thread: here, at once.
        auto controller = ViewController::create();
        // The web view goes into a real window made key and visible, because the tests tap it and
        // record the whole screen, not the view alone.
        controller->view()->addSubview(web);
        window->setRootViewController(controller);
        window->makeKeyAndVisible();
        web->setDelegate(recorder);
    }
    void TearDown() override
    {
        // Limits and kept pages are static in WebView and so shared between tests. Default limits
        // are put back here, or a test that lowers them would change the result of the next one.
        WebView::setPageLimits({});
        WebView::removeAllPages();
    }
    void serve(const std::string& path, const std::string& html)
    {
        // The reply is registered by path alone. Host and query play no part in the match:
        // "/help/faq.html" also answers for "/help/faq.html?uid=7&rh=SIGNED".
        fake.respond("GET", path, FakeReply::bytes(html, "text/html; charset=utf-8"));
    }
    void open(const std::string& address)
    {
        web->loadRequest(kit::UrlRequest(kit::Url::parse(address)));
        // Settling before returning means the expectations that follow an open() read the outcome
        // of the load, not its start.
        driver.settle();
    }
    std::vector<std::string> fetchedAddresses() const
    {
        // Gives whole addresses in request order. The fake's list keeps growing through a test, so
        // a second open() adds to the requests of the first.
        std::vector<std::string> fetched;
        for (const auto& request : fake.requests())
            fetched.push_back(request.url);
        return fetched;
    }
    // The pictures the page draws, where it draws them.
    std::vector<kit::ui::draw::DrawImage> drawnPictures()
    {
        driver.settle();
        DrawingContext page;
        // Draws the document itself rather than the screen, over an area 2000 high, so pictures
        // below the visible part are recorded too.
        web->document()->draw(page, { 0, 0, 320, 2000 });
        std::vector<kit::ui::draw::DrawImage> drawn;
        for (const auto& command : page.commands()) {
            if (const auto* image = std::get_if<draw::DrawImage>(&command))
                drawn.push_back(*image);
        }
        return drawn;
    }
};

} // namespace

TEST_F(WebPageTest, theScreenShowsThePageAndATapOnItsLinkNavigatesThroughTheDelegate)
{
    // The link is a block 2000px tall: it covers the view below the heading and the paragraph, so
    // a tap aimed at the view as a whole lands on it.
    serve("/help/faq.html",
        "<html><head><title>Help</title></head><body style='margin:0'><h1>How to meet</h1>"
        "<p>Fill in your profile first.</p>"
        "<a href='answers.html?id=2' style='display:block;height:2000px'>Read the answers</a></body></html>");
    serve("/help/answers.html", "<p>Answers</p>");
    open("http://pages.test/help/faq.html?uid=7&rh=SIGNED");

    EXPECT_EQ(recorder->calls,
        (std::vector<std::string> { "should http://pages.test/help/faq.html?uid=7&rh=SIGNED", "finish Help" }));
    auto texts = textsOnScreen();
    // The page's words are looked up one by one because a text command is compared as a whole
    // string, and the page's lines are drawn word by word.
    for (const char* word : { "How", "meet", "profile", "Read", "answers" })
        EXPECT_NE(std::find(texts.begin(), texts.end(), word), texts.end()) << word;
    // The query is needed to fetch the page but must not appear in anything drawn.
    for (const auto& text : texts)
        EXPECT_EQ(text.find("rh="), std::string::npos) << text;

    // Cleared so that the second comparison holds the calls of the tap alone.
    recorder->calls.clear();
    ASSERT_TRUE(driver.tap(web));
    // The relative link is read against the page's address, so "answers.html?id=2" becomes a page
    // under /help/. The second page has no title, hence "finish " with nothing after the blank.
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
    // The same scroll view is used for both pages, which is why its offset has to be checked after
    // the second load: the first page leaves it far down.
    auto scroll = web->scrollView();
    EXPECT_GT(scroll->contentSize().height, 3000);
    // A frame draws what the view shows of the page, not the whole page.
    auto texts = textsOnScreen();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Top"), texts.end());
    EXPECT_EQ(std::find(texts.begin(), texts.end(), "Bottom"), texts.end());
    ASSERT_TRUE(driver.drag(scroll, { { 0, 200 }, { 0, 600 } }));
    driver.wait(1);
    EXPECT_GT(scroll->contentOffset().y, 300);
    // Content height less visible height is the furthest offset at which the view is still filled.
    // Content 3100 high in a view 480 high, for example, gives 2620.
    scroll->setContentOffset({ 0, scroll->contentSize().height - scroll->bounds().height() });
    texts = textsOnScreen();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Bottom"), texts.end());

    open("http://pages.test/short.html");
    EXPECT_EQ(scroll->contentOffset().y, 0);
    EXPECT_EQ(scroll->contentSize().height, web->bounds().height()); // Too short to scroll: its content fills the view.
    auto picture = ViewPainter::ofView(*web, 1);
    // Ten pixels above the bottom edge is well below the one short paragraph, so the pixel shows
    // background and no text. The first three channels are compared with the three bytes of
    // #123456; the fourth is left out.
    auto belowThePage = picture->pixelAt(10, static_cast<int>(web->bounds().height()) - 10);
    EXPECT_EQ((std::array<int, 3> { belowThePage[0], belowThePage[1], belowThePage[2] }),
        (std::array<int, 3> { 0x12, 0x34, 0x56 }))
        << "the page's own background fills the view";
}

// The window keeps what views drew from frame to frame; the page drew only the part then in view.
TEST_F(WebPageTest, aScrollDrawsThePartOfThePageItBringsIntoTheWindow)
{
    serve("/long.html", "<body style='margin:0'><div style='height:3000px'>Top</div><p>Bottom</p></body>");
    open("http://pages.test/long.html");
    ScreenPicture shown { 1 };
    // The first update draws the top of the page. Without it the second update would start from
    // nothing and could not show whether stale content is kept.
    shown.update();
    auto scroll = web->scrollView();
    scroll->setContentOffset({ 0, scroll->contentSize().height - scroll->bounds().height() });
    driver.settle();
    shown.update();
    // Drawn at the same scale as the kept picture, so that one pair of coordinates names the same
    // pixel in both.
    auto afresh = ViewPainter::ofScreen(1);
    // An assertion rather than an expectation, since the loops below dereference the bitmap.
    ASSERT_TRUE(shown.bitmap());
    // Differences are counted and checked once at the end; an expectation per pixel could fail
    // many thousands of times for a single fault.
    int differing = 0;
    for (int y = 0; y < afresh->pixelHeight(); ++y) {
        for (int x = 0; x < afresh->pixelWidth(); ++x)
            differing += shown.bitmap()->pixelAt(x, y) != afresh->pixelAt(x, y);
    }
    EXPECT_EQ(differing, 0) << "the window shows the page's end as a picture drawn afresh does";
}

TEST_F(WebPageTest, picturesAreFetchedWithinTheirLimitsAndDrawn)
{
    // Starts from the limits in force and lowers three of them, so the others cannot be what stops
    // a picture.
    auto limits = WebView::pageLimits();
    limits.images = 2;
    limits.imageBytes = 4000;
    // 10,000 pixels: the 40 x 30 picture has 1,200 and passes, the 200 x 200 one has 40,000 and
    // does not.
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
    // The oversized picture is still fetched and uses up one of the two places, so the third is
    // not asked for although it would have fitted.
    EXPECT_EQ(fetched, (std::vector<std::string> { "/photos.html", "/face.png", "/huge.png" })); // Two at most.
    DrawingContext page;
    web->document()->draw(page, { 0, 0, 320, 1000 });
    std::vector<Size> drawn;
    for (const auto& command : page.commands()) {
        if (const auto* image = std::get_if<draw::DrawImage>(&command))
            drawn.push_back(image->rect.size);
    }
    // Of the two pictures fetched one is drawn, at its natural size, as the tag gives none.
    EXPECT_EQ(drawn, (std::vector<Size> { { 40, 30 } }));
}

// Each picture keeps no more pixels than the page draws it with, nor than its share of the page's
// budget, premultiplied once so that no frame converts it again; its size in points stays.
TEST_F(WebPageTest, picturesAreKeptAtTheSizeDrawnWithinThePageBudgetReadyToDraw)
{
    auto limits = WebView::pageLimits();
    // Three pictures share 3,600 pixels, which leaves 1,200 for each.
    limits.pagePixels = 3 * 1200;
    WebView::setPageLimits(limits);
    fake.respond("GET", "/big.png", FakeReply::bytes(pngOf(400, 200), "image/png"));
    fake.respond("GET", "/natural.png", FakeReply::bytes(pngOf(100, 100), "image/png"));
    fake.respond("GET", "/styled.png", FakeReply::bytes(pngOf(300, 300), "image/png"));
    serve("/photos.html",
        "<img src='/big.png' width=20 height=10><img src='/natural.png'>"
        "<img src='/styled.png' style='width:30px;height:30px'>");
    open("http://pages.test/photos.html");

    auto drawn = drawnPictures();
    // Must hold before the loop, which indexes the three boxes by the number of pictures drawn.
    ASSERT_EQ(drawn.size(), 3u);
    double scale = Screen::mainScreen().scale();
    // The sizes in points, in the order of the tags: from attributes, from the picture itself and
    // from a style. At a screen scale of 2 they would need 800, 40,000 and 3,600 pixels, so the
    // first fits its share and the other two have to be reduced by the budget.
    const Size boxes[] = { { 20, 10 }, { 100, 100 }, { 30, 30 } };
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        const auto& picture = *drawn[i].image;
        EXPECT_EQ(drawn[i].rect.size, boxes[i]) << i;
        EXPECT_TRUE(picture.isDrawnForm()) << i;
        // The factor leaves room for rounding: up to 1,560 pixels pass, while the natural 10,000
        // of the second picture do not.
        EXPECT_LE(picture.pixelWidth() * picture.pixelHeight(), 1200 * 1.3) << i;
        // Bounds the width by the drawn size as well. At scale 2 a box 20 points wide allows 50
        // pixels, against 400 in the file.
        EXPECT_LE(picture.pixelWidth(), std::ceil(boxes[i].width * scale * 1.25)) << i;
    }
}

// Browsers keep a page from the internet from reaching this device or a private network; a page
// from such an address may, as the stand-in's pages do.
TEST_F(WebPageTest, aPublicPageFetchesNoPictureFromThisDeviceOrAPrivateNetwork)
{
    // The same markup goes into both pages, so the address of the page is the one thing that
    // differs. It covers dotted numbers, a host name with a port, an IPv6 address, an address
    // written as one plain number, and a single public host.
    const std::string pictures = "<img src='http://127.0.0.1/a.png'><img src='http://10.0.0.2/b.png'>"
                                 "<img src='http://localhost:8080/c.png'><img src='http://[::1]/d.png'>"
                                 "<img src='http://cdn.example/e.png'><img src='http://2130706433/f.png'>";
    serve("/public.html", pictures);
    serve("/local.html", pictures);
    open("http://pages.example/public.html");
    // The exact list proves that the refused addresses were not requested at all, rather than
    // requested and then dropped.
    EXPECT_EQ(fetchedAddresses(),
        (std::vector<std::string> { "http://pages.example/public.html", "http://cdn.example/e.png" }));

    open("http://192.168.1.5/local.html");
    auto fetched = fetchedAddresses();
    // Two requests remain from the public page; the local page adds itself and its six pictures,
    // nine in total.
    EXPECT_EQ(fetched.size(), 2u + 1u + 6u);
}

TEST_F(WebPageTest, aPageBeyondItsLimitsFailsToLoadAndKeepsWhatWasShown)
{
    auto limits = WebView::pageLimits();
    limits.pageBytes = 2000;
    // The deep page opens 30 elements and passes this limit while staying far below 2,000 bytes;
    // the long page is flat but over 5,000 bytes. Each therefore fails for its own reason.
    limits.depth = 20;
    WebView::setPageLimits(limits);
    serve("/fine.html", "<p>Fine</p>");
    std::string deep;
    for (int level = 0; level < 30; ++level)
        deep += "<div>";
    serve("/deep.html", deep);
    serve("/long.html", "<p>" + std::string(5000, 'x') + "</p>");
    open("http://pages.test/fine.html");
    // Held so that the document can be compared by identity afterwards: a fresh document with the
    // same content would not do.
    auto shown = web->document();

    recorder->calls.clear();
    open("http://pages.test/deep.html");
    open("http://pages.test/long.html");
    // The delegate is asked before each load, so a "should" precedes each "fail". Depth is
    // reported by the page check and length by a URL error, hence two different codes.
    EXPECT_EQ(recorder->calls,
        (std::vector<std::string> { "should http://pages.test/deep.html",
            "fail " + std::to_string(HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX), "should http://pages.test/long.html",
            "fail " + std::to_string(static_cast<int>(kit::UrlErrorCode::DataLengthExceedsMaximum)) }));
    EXPECT_EQ(web->document(), shown);
    // The current request stays with the page that is shown and does not move on to the ones that
    // failed.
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
    // These limits hold together for each case, so a page meant to pass one limit has to stay
    // within the others. A new case must be checked against the whole set.
    PageLimits limits;
    limits.pageBytes = 4000;
    limits.tags = 50;
    // Four closed <b> followed by four open <i> leave four open at most; two <b><i> pairs and a
    // <u> leave five.
    limits.openFormatting = 4;
    // A span with its text is two nodes: 17 of them make 34 and 19 make 38. The rest of the 40 is
    // taken by nodes the parser adds around them.
    limits.nodes = 40;
    // Fifteen times "word " is 15 words and 15 blanks, exactly 30; one more word makes 31.
    limits.textPieces = 30;
    limits.depth = 12;
    // The comment marks count too: 186 dashes and 4 mark characters are 190 bytes, 197 dashes are
    // 201.
    limits.styleBytes = 200;
    limits.styleRules = 5;
    limits.zIndexes = 2;
    // Three rows of four cells fill 12 exactly. Widening one cell to two columns makes the grid 3
    // x 5 = 15, although no cell was added.
    limits.tableCells = 12;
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
        { "words and blanks", repeat("word ", 15), repeat("word ", 15) + "x" }, // Each blank is a piece.
        { "depth", repeat("<div>", 9), repeat("<div>", 10) }, // The document, html and body are 3 levels more.
        { "style bytes", "<style>/*" + std::string(186, '-') + "*/</style>",
            "<style>/*" + std::string(197, '-') + "*/</style>" },
        { "style rules", "<style>" + repeat("p{}", 5) + "</style>", "<style>" + repeat("p{}", 6) + "</style>" },
        { "z-indexes", "<p style='z-index:1'><p style='Z-INDEX:2'>",
            "<p style='z-index:1'><style>p{z-index:2;z-index:3}</style>" },
        // The grid of a table: its rows times its widest row, and the columns spans may push along.
        { "table cells", "<table><tr><td><td><td><td>" + repeat("<tr>", 2) + "</table>",
            "<table><tr><td><td><td><td colspan=2>" + repeat("<tr>", 2) + "</table>" },
        { "rows spanned down", "<table><tr><td><td rowspan=2><tr><td><tr></table>",
            "<table><tr><td><td rowspan=2><td rowspan=0><tr><td><tr></table>" },
        // Rows and cells outside a table (foreign content keeps them): the library makes a table of
        // a run of them, and a row of a run of cells.
        { "cells outside a table", "<svg><td colspan=6></td> <td colspan=6></td></svg>",
            "<svg><td colspan=6></td> <td colspan=7></td></svg>" },
        { "rows outside a table", "<math><tr><td colspan=4></tr>" + repeat("<tbody><tr><td></tr></tbody>", 2),
            "<math><tr><td colspan=4></tr>" + repeat("<tbody><tr><td></tr></tbody>", 3) },
        // Once the styles make tables of any element, each counts as the table it may become.
        { "cells that styles may make", repeat("<div>a</div>", 3) + "<p style='display:block'>b</p>",
            repeat("<div>a</div>", 3) + "<p style='display: table-cell'>b</p>" },
    };
    // All refusals carry the same error code, so the case name in the message is what shows which
    // limit misbehaved.
    for (const auto& [name, within, beyond] : cases) {
        EXPECT_TRUE(HtmlPageCheck::check(within, limits)) << name;
        auto refused = HtmlPageCheck::check(beyond, limits);
        // Asserted first, because error() is read from the result on the next line and only a
        // refused page has one.
        ASSERT_FALSE(refused) << name;
        EXPECT_EQ(refused.error().code, HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX) << name;
    }
}

TEST(PageDocumentTest, linksAndPicturesAreReadAgainstThePageAddress)
{
    // The base element, not the page's address, decides: "/top" keeps its host, "next?x=1" its
    // directory too, and "//cdn.test/p.png" takes just the scheme.
    auto page = PageDocument::create("<base href='http://other.test/dir/'><a href='/top' style='display:block'>one</a>"
                                     "<a href='next?x=1' style='display:block'>two</a><img src='//cdn.test/p.png'>"
                                     "<img src='pic.png'>",
        "http://pages.test/a/b.html", PageLimits {});
    ASSERT_TRUE(page);
    auto& document = *page.value();
    // Links are found by position, so the page has to be laid out before linkAt is asked. Both
    // links are blocks and stack, which puts y 15 in the first and y 40 in the second.
    document.layout({ 320, 480 });
    EXPECT_EQ(document.linkAt({ 20, 15 }), "http://other.test/top");
    EXPECT_EQ(document.linkAt({ 20, 40 }), "http://other.test/dir/next?x=1");
    EXPECT_EQ(document.linkAt({ 300, 200 }), std::nullopt);
    EXPECT_EQ(document.imageAddresses(),
        (std::vector<std::string> { "http://cdn.test/p.png", "http://other.test/dir/pic.png" }));
}
