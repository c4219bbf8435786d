/*
 * Drives a WebView through scripted pages and compares the exact order of its delegate calls. A
 * test registers pages by address, starts a load and then runs the loop, since nothing is reported
 * inside loadRequest itself. Load times pass on the run loop's clock, which the tests advance by
 * hand. Pages and cookies are shared by all views, so they are cleared after each test; an address
 * without a page goes to the fake transport.
 */
#include "kit/ui/WebView.h"

#include "kit/net/CookieStore.h"
#include "kit/testing/FakeTransport.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

using kit::ui::WebPage;
using kit::ui::WebView;
using kit::ui::WebViewNavigationType;

namespace {

// Records every delegate call as one line and refuses loads of the page marker host, as the
// service's web screens do to catch "cmd=" commands.
class Recorder final : public kit::ui::WebViewDelegate {
public:
    std::vector<std::string> calls;
    std::vector<std::string> commands;

    bool webViewShouldStartLoadWithRequest(WebView&, const kit::UrlRequest& request, WebViewNavigationType type) override
    {
        auto url = request.url ? request.url->absoluteString() : std::string("(none)");
        // The number at the end is the navigation type. In the expected lists below, loadRequest,
        // redirects and a page's own second load all come with 5.
        calls.push_back("should " + url + " " + std::to_string(int(type)));
        if (request.url && request.url->host() == "marker.local") {
            commands.push_back(request.url->query().value_or(""));
            // Refusing stops the load, but the query has been kept by then, so the command arrives
            // without any page being fetched.
            return false;
        }
        return true;
    }
    void webViewDidStartLoad(WebView&) override { calls.push_back("start"); }
    void webViewDidFinishLoad(WebView& view) override { calls.push_back("finish " + view.pageTitle()); }
    void webViewDidFailLoadWithError(WebView&, const kit::Error& error) override { calls.push_back("fail " + std::to_string(error.code)); }
};

class WebViews : public ::testing::Test {
protected:
    void SetUp() override
    {
        view = WebView::create({ 0, 0, 320, 460 });
        view->setDelegate(recorder);
    }
    void TearDown() override
    {
        // Both stores are static and would otherwise carry pages and cookies into the next test.
        WebView::removeAllPages();
        kit::CookieStore::shared().removeAll();
    }
    void load(const std::string& url) { view->loadRequest(kit::UrlRequest(kit::Url::parse(url))); }
    void settle() { kit::RunLoop::main().runUntilIdle(); }

    // Declared first, so it is built before the transport, recorder and view and destroyed after
    // them.
    kit::testing::PlatformReset platform;
    kit::testing::FakeTransport host; // Answers what no page script does.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
    std::shared_ptr<WebView> view;
};

// With the default load time of 0 a page finishes within settle(); a longer one needs the clock
// advanced.
WebPage titled(std::string title, double loadTime = 0)
{
    WebPage page;
    page.title = std::move(title);
    page.loadTime = loadTime;
    return page;
}

// A page that asks for a second address once it has finished, as a script in it might.
WebPage loading(std::string thenLoads, std::string title)
{
    auto page = titled(std::move(title));
    page.thenLoads = std::move(thenLoads);
    return page;
}

} // namespace

TEST_F(WebViews, aPageThatLoadsASecondUrlCanBeRefused)
{
    auto pay = loading("http://marker.local/?cmd=buy&pid=12", "Pay");
    pay.loadTime = 1.5;
    // Registered without a query, yet it answers the load with ?uid=5 below: the query plays no
    // part in finding this page.
    WebView::setPage("http://127.0.0.1/pay.php", pay);
    load("http://127.0.0.1/pay.php?uid=5");
    EXPECT_TRUE(recorder->calls.empty()); // Nothing inside the call.
    // Runs what is due now. The page takes 1.5 s, so the load has started but not finished.
    settle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "should http://127.0.0.1/pay.php?uid=5 5", "start" }));
    EXPECT_TRUE(view->isLoading());
    kit::RunLoop::main().advance(1.0);
    EXPECT_TRUE(view->isLoading());
    // 1.0 + 0.5 reaches the load time exactly, and the page's second load is asked for in the same
    // step.
    kit::RunLoop::main().advance(0.5);
    EXPECT_FALSE(view->isLoading());
    const std::vector<std::string> expected { "should http://127.0.0.1/pay.php?uid=5 5", "start", "finish Pay",
        "should http://marker.local/?cmd=buy&pid=12 5" };
    EXPECT_EQ(recorder->calls, expected);
    EXPECT_EQ(recorder->commands, std::vector<std::string> { "cmd=buy&pid=12" });
    EXPECT_EQ(view->request()->url->absoluteString(), "http://127.0.0.1/pay.php?uid=5"); // Still the page.

    recorder->calls.clear();
    // The same chain without a refusal: the second page goes through its own question, start and
    // finish, and becomes the page shown.
    WebView::setPage("http://127.0.0.1/a", loading("http://127.0.0.1/b", "A"));
    WebView::setPage("http://127.0.0.1/b", titled("B"));
    load("http://127.0.0.1/a");
    settle();
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "should http://127.0.0.1/a 5", "start", "finish A",
                                   "should http://127.0.0.1/b 5", "start", "finish B" }));
    EXPECT_EQ(view->pageTitle(), "B");
}

TEST_F(WebViews, failuresCancellationsAndRefusedRedirects)
{
    WebView::setPage("http://127.0.0.1/slow", titled("Slow", 5));
    // One page fails with its own error, the other redirects to the host that the recorder
    // refuses.
    WebPage offline, redirecting;
    offline.error = kit::Error { -1009, "offline" };
    redirecting.redirectTo = "http://marker.local/?cmd=jump&go=3";
    WebView::setPage("http://127.0.0.1/offline", offline);
    WebView::setPage("http://127.0.0.1/go", redirecting);
    load("http://127.0.0.1/slow");
    settle();
    load("http://127.0.0.1/offline"); // Cancels the slow one.
    settle();
    load("http://127.0.0.1/go");
    settle();
    // The new load is asked about first, then the slow one fails with -999, then the new one
    // starts. A refused redirect ends its load with 102, whereas the refused second load in the
    // test above reports no failure, as its page had already finished.
    const std::vector<std::string> expected {
        "should http://127.0.0.1/slow 5", "start",
        "should http://127.0.0.1/offline 5", "fail -999", "start", "fail -1009",
        "should http://127.0.0.1/go 5", "start", "should http://marker.local/?cmd=jump&go=3 5", "fail 102",
    };
    EXPECT_EQ(recorder->calls, expected);
    EXPECT_FALSE(view->request()); // Nothing was ever shown.

    recorder->calls.clear();
    load("http://127.0.0.1/slow");
    settle();
    view->stopLoading();
    // Read without running the loop: stopLoading reports the cancellation before it returns.
    EXPECT_EQ(recorder->calls.back(), "fail -999");
    EXPECT_FALSE(view->isLoading());
}

TEST_F(WebViews, historyGoesBackAndForward)
{
    for (auto page : { "a", "b", "c" })
        WebView::setPage(std::string("http://127.0.0.1/") + page, titled(page));
    load("http://127.0.0.1/a");
    settle();
    view->clickLink("http://127.0.0.1/b");
    settle();
    EXPECT_TRUE(view->canGoBack());
    view->goBack();
    settle();
    EXPECT_EQ(view->pageTitle(), "a");
    EXPECT_TRUE(view->canGoForward());
    view->goForward();
    settle();
    EXPECT_EQ(view->pageTitle(), "b");
    view->goBack();
    settle();
    view->clickLink("http://127.0.0.1/c"); // A new page drops the forward list.
    settle();
    EXPECT_FALSE(view->canGoForward());
    // The history is now a, c. Going back must land on a, not on the dropped b.
    view->goBack();
    settle();
    EXPECT_EQ(view->pageTitle(), "a");
    EXPECT_FALSE(view->canGoBack());
    // Counts the questions asked with the back and forward type, found by the number at the end of
    // the line. Three goBack calls and one goForward make 4.
    auto types = std::count_if(recorder->calls.begin(), recorder->calls.end(),
        [](const std::string& call) { return call.ends_with(" " + std::to_string(int(WebViewNavigationType::BackForward))); });
    EXPECT_EQ(types, 4);
}

TEST_F(WebViews, javaScriptIsRecordedAndAnsweredByThePage)
{
    auto profile = titled("Profile");
    // Only getUid() is scripted. The title is answered from the page itself, and an unknown script
    // gives an empty text but is still recorded.
    profile.javaScript = { { "getUid()", "1000005" } };
    WebView::setPage("http://127.0.0.1/p", profile);
    load("http://127.0.0.1/p");
    settle();
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("getUid()"), "1000005");
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("document.title"), "Profile");
    EXPECT_EQ(view->stringByEvaluatingJavaScriptFromString("unknown()"), "");
    EXPECT_EQ(view->evaluatedScripts(), (std::vector<std::string> { "getUid()", "document.title", "unknown()" }));
}

TEST_F(WebViews, pagesShareTheCookieStoreOfTheConnections)
{
    auto login = titled("In");
    // Path=/ makes the cookie valid for the whole host, so it is also sent to /x and /next.
    login.setCookies = { "sid=abc; Path=/" };
    WebView::setPage("http://127.0.0.1/login", login);
    load("http://127.0.0.1/login");
    settle();
    EXPECT_EQ(kit::CookieStore::shared().cookieHeaderForUrl(*kit::Url::parse("http://127.0.0.1/x")), "sid=abc");
    load("http://127.0.0.1/next");
    settle();
    // The header is read from the request as the view started it, so the cookie must be added
    // before that point.
    EXPECT_EQ(view->startedRequests().back().headers.value("Cookie"), "sid=abc");
    kit::CookieStore::shared().removeAll();
    load("http://127.0.0.1/next");
    settle();
    EXPECT_FALSE(view->startedRequests().back().headers.contains("Cookie"));
    EXPECT_EQ(recorder->calls.back(), "finish "); // An unscripted address is fetched: its host has no such page.
    EXPECT_EQ(host.lastRequest().path, "/next");
    EXPECT_FALSE(host.lastRequest().headers.contains("Cookie"));
}

TEST_F(WebViews, aViewThatGoesAwayHearsNothingMore)
{
    WebView::setPage("http://127.0.0.1/slow", titled("", 2));
    load("http://127.0.0.1/slow");
    settle();
    // Drops the view in the middle of its 2 s load. Advancing 3 s passes the time at which it
    // would have finished.
    view.reset();
    kit::RunLoop::main().advance(3);
    EXPECT_EQ(recorder->calls, (std::vector<std::string> { "should http://127.0.0.1/slow 5", "start" }));
    // The waiting finish must be taken off the loop as well, not just ignored when it comes due.
    EXPECT_EQ(kit::RunLoop::main().pendingCount(), 0u);
}
