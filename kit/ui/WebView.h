#pragma once

// The embedded web view. It keeps what the system reads of a web view (the request, loading state,
// back/forward history) and drives its delegate the way the platform does: should-start-load (with
// the navigation type) for every navigation, then did-start, and did-finish or did-fail, all on the
// main run loop. The page shown is laid out (PageDocument) in a scroll view filling the view, and
// a tap on one of its links navigates as a link click, asking the delegate first.
//
// An HTTP address is fetched through UrlConnection, and so are the page's pictures; the page and
// each picture meet PageLimits before they are parsed or decoded (a page past them fails to load).
// Pictures are decoded off the main thread and kept as PagePictures keeps them; a page from a
// public host fetches none from this device or a private network (HostScope), whether the
// picture's host names such an address or is a name that resolves to one.
// What an address serves may also be scripted, process-wide, with WebView::setPage(): a title,
// status, a failure, a redirect within the same load, cookies to set, answers to JavaScript, the
// time the load takes, and a second address the page itself goes to once shown (as a page's script
// or refresh does). A scripted address is not fetched; any other address that is not HTTP loads as
// an empty page. Requests carry the Cookie field of the shared cookie store, and scripted
// Set-Cookie values go into it.
//
// Errors: a load cancelled by a new one (or by stopLoading) fails with -999; a redirect that
// should-start-load refuses fails with 102 ("frame load interrupted"); a page-initiated navigation
// that it refuses is simply not made; a page past its limits fails with
// HtmlPageCheck::ERROR_PAGE_TOO_COMPLEX, and a fetch that fails with its network error.

#include "kit/foundation/Result.h"
#include "kit/foundation/RunLoop.h"
#include "kit/net/UrlRequest.h"
#include "kit/net/UrlResponse.h"
#include "kit/ui/PageLimits.h"
#include "kit/ui/View.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {
class UrlConnection;
}

namespace kit::ui {

class Image;
class PageDocument;
class PageView;
class ScrollView;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, FormResubmitted, Other };

// How an address answers.
struct WebPage {
    std::string title;
    std::string html;
    int statusCode = 200;
    std::optional<Error> error;            // The load fails with it.
    std::optional<std::string> redirectTo; // A server redirect: part of the same load.
    std::optional<std::string> thenLoads;  // Once shown, the page navigates there by itself.
    std::vector<std::string> setCookies;   // Set-Cookie values of the reply.
    std::map<std::string, std::string> javaScript; // Script text -> result.
    double loadTime = 0;                   // Seconds from did-start to did-finish or did-fail.
};

class WebView;

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    virtual bool webViewShouldStartLoadWithRequest(WebView&, const UrlRequest&, WebViewNavigationType) { return true; }
    virtual void webViewDidStartLoad(WebView&) { }
    virtual void webViewDidFinishLoad(WebView&) { }
    virtual void webViewDidFailLoadWithError(WebView&, const Error&) { }
};

class WebView : public View {
public:
    static constexpr int ERROR_CANCELLED = -999;
    static constexpr int ERROR_FRAME_LOAD_INTERRUPTED = 102;
    static constexpr int ERROR_TOO_MANY_REDIRECTS = -1007;

    static std::shared_ptr<WebView> create(Rect frame = {});
    explicit WebView(Rect frame = {});
    ~WebView() override;

    // The scroll view the page scrolls in.
    const std::shared_ptr<ScrollView>& scrollView() const;
    // What a page may cost (the whole process's web views'); the defaults suit the service's pages.
    static void setPageLimits(PageLimits limits);
    static PageLimits pageLimits();

    void setDelegate(std::weak_ptr<WebViewDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<WebViewDelegate> delegate() const { return m_delegate.lock(); }
    void setScalesPageToFit(bool scales) { m_scalesPageToFit = scales; }
    bool scalesPageToFit() const { return m_scalesPageToFit; }

    void loadRequest(UrlRequest request);
    void loadHTMLString(std::string html, std::optional<Url> baseUrl);
    void stopLoading();
    void reload();
    void goBack();
    void goForward();
    bool canGoBack() const { return m_historyIndex > 0; }
    bool canGoForward() const { return m_historyIndex + 1 < static_cast<long>(m_history.size()); }
    bool isLoading() const { return m_loading.has_value(); }
    // The request of the page shown (after redirects); none before the first page.
    const std::optional<UrlRequest>& request() const { return m_request; }
    const std::string& pageTitle() const { return m_page.title; }

    // Recorded; answered from the page's scripted answers ("document.title" answers its title).
    std::string stringByEvaluatingJavaScriptFromString(std::string_view script);
    const std::vector<std::string>& evaluatedScripts() const { return m_scripts; }
    // Every request that started loading, in order, as it would have been sent (with cookies).
    const std::vector<UrlRequest>& startedRequests() const { return m_started; }

    // What a person does in the page (tests, console): a tap on a link is such a click.
    void clickLink(std::string_view url);
    void submitForm(UrlRequest request);

    static void setPage(std::string url, WebPage page);
    static void removeAllPages();

    // The page laid out, while one is shown.
    const std::shared_ptr<PageDocument>& document() const;

    void layoutSubviews() override;
    std::vector<std::string> debugAttributes() const override;
    bool isInternalSubview(const View& view) const override;

private:
    struct Load {
        UrlRequest request;
        WebViewNavigationType type;
        std::optional<long> historyTarget; // For back/forward: the entry that becomes current.
        std::optional<std::string> html;   // For loadHTMLString: the page itself.
        int redirects = 0;
        RunLoop::TaskId timer = 0;
    };

    void navigate(UrlRequest request, WebViewNavigationType type, std::optional<long> historyTarget = std::nullopt,
        std::optional<std::string> html = std::nullopt);
    void attachPageViews();
    void begin(Load load);
    void cancelRunningLoad();
    void fetch();
    void fetched(const Result<UrlReply>& reply);
    void arrive();
    void arrive(WebPage page);
    void show(std::shared_ptr<PageDocument> document);
    void fetchImages();
    void imageArrived(const std::string& address, const Result<UrlReply>& reply);
    void pictureReady(const std::string& address, std::shared_ptr<const Image> picture, bool changesLayout);
    void refitPictures();
    void stopFetches();
    void tapped(Point point);
    void follow(const std::string& target);
    void commit(WebPage page);
    void fail(Error error);
    bool shouldStart(const UrlRequest& request, WebViewNavigationType type);
    UrlRequest withCookies(UrlRequest request) const;

    std::weak_ptr<WebViewDelegate> m_delegate;
    bool m_scalesPageToFit = false;
    std::optional<Load> m_loading;
    std::optional<UrlRequest> m_request;
    WebPage m_page;
    std::vector<UrlRequest> m_history;
    long m_historyIndex = -1;
    std::vector<std::string> m_scripts;
    std::vector<UrlRequest> m_started;
    std::vector<RunLoop::TaskId> m_posted;
    std::shared_ptr<UrlConnection> m_pageFetch;
    std::vector<std::shared_ptr<UrlConnection>> m_imageFetches;
    std::shared_ptr<ScrollView> m_scrollView;
    std::shared_ptr<PageView> m_pageView;
    double m_laidOutWidth = -1;
};

} // namespace kit::ui
