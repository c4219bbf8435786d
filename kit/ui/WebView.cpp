/*
 * Carries each navigation through one chain: navigate() posts it to the main run loop, begin()
 * asks the delegate and fills m_loading, a timer or a fetch brings the answer, and arrive() fails,
 * follows a redirect or commits the page. m_loading stands for the load in progress; commit() and
 * fail() empty it before the delegate hears of the end, and late steps test it first. A committed
 * page goes to the page view, is laid out when the width changes, and has its pictures fetched,
 * decoded on a serial queue and posted back. Closures hold the view weakly, while steps that call
 * the delegate hold it strongly.
 */
#include "kit/ui/WebView.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/net/CookieStore.h"
#include "kit/net/HostScope.h"
#include "kit/net/UrlConnection.h"
#include "kit/ui/KeptImage.h"
#include "kit/ui/PageDocument.h"
#include "kit/ui/PagePictures.h"
#include "kit/ui/PageView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {

namespace {

// follow() counts before it compares, so the 20th redirect is still followed and the 21st fails
// the load.
constexpr int MAX_REDIRECTS = 20;
// Seconds a page's host may stay silent, and take in all, before the load fails.
constexpr double kPageIdleTimeout = 30;
constexpr double kPageTotalTimeout = 60;

// Built on first use, so a page may be scripted even while other statics are being initialised.
std::map<std::string, WebPage>& pages()
{
    static std::map<std::string, WebPage> scripted;
    return scripted;
}

// Read afresh at each use: limits changed while a page is being fetched leave its byte limit alone
// but already apply when commit() parses it.
PageLimits& limitsInForce()
{
    static PageLimits limits;
    return limits;
}

// The scripted page for a URL: the exact address first, then the address without query and fragment.
std::optional<WebPage> scriptedPageFor(const std::optional<Url>& url)
{
    // A missing URL answers as a failing page, so a bad address takes the ordinary failure route
    // through arrive() and counts as scripted, not as fetched.
    if (!url) {
        WebPage unsupported;
        unsupported.error = Error { -1002, "unsupported URL" };
        return unsupported;
    }
    const auto& text = url->absoluteString();
    if (auto found = pages().find(text); found != pages().end())
        return found->second;
    // An address ending in "/list?page=2#top" falls back to the one ending in "/list". With
    // neither mark present, substr() gets npos and the same text is looked up again.
    if (auto found = pages().find(text.substr(0, text.find_first_of("?#"))); found != pages().end())
        return found->second;
    return std::nullopt;
}

// An address without a script gives the default page: status 200, no HTML, load time 0. Ask
// isFetched() first, or an HTTP page would come out empty.
WebPage pageFor(const std::optional<Url>& url)
{
    return scriptedPageFor(url).value_or(WebPage {});
}

// Whether the address is fetched from its host rather than scripted or empty.
bool isFetched(const std::optional<Url>& url)
{
    return url && url->isHttp() && !scriptedPageFor(url);
}

// Works on its own copy and overwrites the caller's limits there; the request kept in m_loading
// and the history stays as given.
UrlRequest limitedRequest(UrlRequest request, std::uint64_t maximumBytes)
{
    request.maximumReplyBytes = maximumBytes;
    request.timeoutInterval = kPageIdleTimeout;
    request.totalTimeoutInterval = kPageTotalTimeout;
    return request;
}

// One picture decoded at a time for every web view: each may hold a full canvas while it decodes.
DispatchQueue& pagePictureQueue()
{
    static auto queue = DispatchQueue::createSerial("page pictures");
    return *queue;
}

// A page from the public internet reaches no address on this device or a private network, as
// browsers keep it from doing; a page from such an address may.
bool isFromInternet(const std::optional<UrlRequest>& page)
{
    // Judged by the request of the page shown, thus by the address reached after redirects. No
    // request, or one that is not HTTP, gives false.
    return page && page->url && page->url->isHttp() && hostScopeOf(page->url->host()) == HostScope::Public;
}

UrlRequest requestFor(std::string_view address) { return UrlRequest(Url::parse(address)); }

} // namespace

// Done in two steps because weakSelf() needs a shared pointer to own the view already, which is
// not so inside the constructor.
std::shared_ptr<WebView> WebView::create(Rect frame)
{
    auto view = std::make_shared<WebView>(frame);
    view->attachPageViews();
    return view;
}

WebView::WebView(Rect frame)
    : View(frame)
    , m_scrollView(ScrollView::create({ 0, 0, frame.width(), frame.height() }))
    , m_pageView(PageView::create())
{
}

// Once the view is shared: subviews keep a weak reference to it.
void WebView::attachPageViews()
{
    m_scrollView->addSubview(m_pageView);
    addSubview(m_scrollView);
    // The page view belongs to this view, so a strong capture would keep both alive for good. The
    // point is taken in the page view's coordinates, which already account for scrolling.
    m_pageView->addGestureRecognizer(TapGestureRecognizer::create([weak = weakSelf<WebView>()](GestureRecognizer& tap) {
        if (auto self = weak.lock())
            self->tapped(tap.locationInView(self->m_pageView.get()));
    }));
}

// Cancels without telling the delegate: fail() takes a strong reference to the view, and none can
// be had once the destructor runs.
WebView::~WebView()
{
    for (auto id : m_posted)
        RunLoop::main().cancel(id);
    if (m_loading)
        RunLoop::main().cancel(m_loading->timer);
    stopFetches();
}

void WebView::setPage(std::string url, WebPage page) { pages()[std::move(url)] = std::move(page); }
void WebView::removeAllPages() { pages().clear(); }
void WebView::setPageLimits(PageLimits limits)
{
    limitsInForce() = limits;
}
PageLimits WebView::pageLimits()
{
    return limitsInForce();
}

const std::shared_ptr<ScrollView>& WebView::scrollView() const
{
    return m_scrollView;
}
const std::shared_ptr<PageDocument>& WebView::document() const
{
    return m_pageView->document();
}

void WebView::loadRequest(UrlRequest request) { navigate(std::move(request), WebViewNavigationType::Other); }

void WebView::loadHTMLString(std::string html, std::optional<Url> baseUrl)
{
    navigate(UrlRequest(baseUrl ? baseUrl : Url::parse("about:blank")), WebViewNavigationType::Other, std::nullopt,
        std::move(html));
}

// Repeats the page shown, not one still loading. commit() leaves the history alone for this type.
void WebView::reload()
{
    if (m_request)
        navigate(*m_request, WebViewNavigationType::Reload);
}

// Only the target index is passed on; m_historyIndex moves in commit(). At index 2 the load
// carries 1, and if it is refused or fails the index is still 2.
void WebView::goBack()
{
    if (canGoBack())
        navigate(m_history[static_cast<size_t>(m_historyIndex - 1)], WebViewNavigationType::BackForward, m_historyIndex - 1);
}

void WebView::goForward()
{
    if (canGoForward())
        navigate(m_history[static_cast<size_t>(m_historyIndex + 1)], WebViewNavigationType::BackForward, m_historyIndex + 1);
}

void WebView::clickLink(std::string_view url) { navigate(requestFor(url), WebViewNavigationType::LinkClicked); }
void WebView::submitForm(UrlRequest request) { navigate(std::move(request), WebViewNavigationType::FormSubmitted); }

// Navigations still queued vanish silently, as the delegate has not been asked about them yet; the
// running load does report its cancellation.
void WebView::stopLoading()
{
    for (auto id : m_posted)
        RunLoop::main().cancel(id);
    m_posted.clear();
    cancelRunningLoad();
    stopFetches();
}

// Pictures already handed to the decoding queue are not stopped; their results are compared with
// the page shown when they come back.
void WebView::stopFetches()
{
    if (m_pageFetch)
        m_pageFetch->cancel();
    m_pageFetch.reset();
    for (auto& fetch : m_imageFetches)
        fetch->cancel();
    m_imageFetches.clear();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script)
{
    m_scripts.emplace_back(script);
    // A scripted answer to "document.title" wins over the page's title. A script with no answer
    // gives an empty string but is recorded all the same.
    if (auto found = m_page.javaScript.find(std::string(script)); found != m_page.javaScript.end())
        return found->second;
    return script == "document.title" ? m_page.title : std::string();
}

// Navigations start on the run loop, as the platform's do, never inside the call.
void WebView::navigate(UrlRequest request, WebViewNavigationType type, std::optional<long> historyTarget,
    std::optional<std::string> html)
{
    // The task must know its own id to leave m_posted, yet the id exists only once post() returns.
    // The shared cell is filled then and read when the task runs.
    auto id = std::make_shared<RunLoop::TaskId>(0);
    *id = RunLoop::main().post([weak = weakSelf<WebView>(), load = Load { std::move(request), type, historyTarget, std::move(html) }, id]() mutable {
        if (auto self = weak.lock()) {
            std::erase(self->m_posted, *id);
            self->begin(std::move(load));
        }
    });
    m_posted.push_back(*id);
}

void WebView::begin(Load load)
{
    auto keepAlive = sharedSelf<WebView>(); // A delegate may drop the view from inside a callback.
    // Asked before anything changes, so a refusal leaves the running load going and the page shown
    // in place.
    if (!shouldStart(load.request, load.type))
        return;
    cancelRunningLoad();
    // Only the record gets the cookies. m_loading, and later the history, keep the plain request,
    // so a reload does not repeat an outdated Cookie field.
    m_started.push_back(withCookies(load.request));
    // Both values are worked out before `load` is moved from below.
    bool fetched = !load.html && isFetched(load.request.url);
    auto loadTime = load.html ? 0 : pageFor(load.request.url).loadTime;
    // Set before did-start, so that the delegate finds isLoading() true and can stop this very
    // load.
    m_loading = std::move(load);
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    if (!m_loading)
        return; // The delegate stopped the load.
    if (fetched)
        return fetch();
    // Even a load time of 0 goes through a timer, which keeps the finish out of the did-start
    // callback.
    m_loading->timer = RunLoop::main().postAfter(loadTime, [weak = weakSelf<WebView>()] {
        if (auto self = weak.lock())
            self->arrive();
    });
}

// A load waits on a timer or on a fetch. Both are dropped before fail() reports, or an old answer
// could later be taken for the next load's.
void WebView::cancelRunningLoad()
{
    if (!m_loading)
        return;
    RunLoop::main().cancel(m_loading->timer);
    if (m_pageFetch)
        m_pageFetch->cancel();
    m_pageFetch.reset();
    fail({ ERROR_CANCELLED, "cancelled" });
}

// The page's bytes meet the limit as they come: a longer reply fails before it is read whole.
void WebView::fetch()
{
    auto request = limitedRequest(m_loading->request, limitsInForce().pageBytes);
    m_pageFetch = UrlConnection::sendAsynchronousRequest(std::move(request),
        [weak = weakSelf<WebView>()](const Result<UrlReply>& reply) {
            if (auto self = weak.lock())
                self->fetched(reply);
        });
}

// Only a failed fetch fails the load: a reply with a status such as 404 is still a page, and its
// body is shown.
void WebView::fetched(const Result<UrlReply>& reply)
{
    m_pageFetch.reset();
    if (!m_loading)
        return;
    if (!reply)
        return fail(reply.error());
    WebPage page;
    page.statusCode = reply.value().response.statusCode;
    page.html = reply.value().data;
    arrive(std::move(page));
}

void WebView::arrive()
{
    if (!m_loading)
        return;
    // Scripted pages are looked up again on arrival, so one replaced during the wait is served in
    // its new form. An HTML string bypasses them.
    auto page = m_loading->html ? WebPage {} : pageFor(m_loading->request.url);
    if (m_loading->html)
        page.html = *m_loading->html;
    arrive(std::move(page));
}

// An error wins over all else in the answer. Cookies are stored before a redirect is followed, so
// that the next request already carries them.
void WebView::arrive(WebPage page)
{
    if (page.error)
        return fail(*page.error);
    if (m_loading->request.url) {
        for (const auto& cookie : page.setCookies)
            CookieStore::shared().setCookie(*m_loading->request.url, cookie);
    }
    if (page.redirectTo)
        return follow(*page.redirectTo);
    commit(std::move(page));
}

// Stays within the same load: the delegate is asked again but gets no second did-start, and the
// navigation type and history target are kept.
void WebView::follow(const std::string& target)
{
    auto keepAlive = sharedSelf<WebView>();
    if (++m_loading->redirects > MAX_REDIRECTS)
        return fail({ ERROR_TOO_MANY_REDIRECTS, "too many redirects" });
    auto request = requestFor(target);
    if (!shouldStart(request, WebViewNavigationType::Other))
        return fail({ ERROR_FRAME_LOAD_INTERRUPTED, "frame load interrupted" });
    // The delegate may have stopped the load while it was being asked.
    if (!m_loading)
        return;
    m_started.push_back(withCookies(request));
    // Replaces the first address, so request() and a new history entry name the place where the
    // redirects ended.
    m_loading->request = std::move(request);
    if (isFetched(m_loading->request.url))
        return fetch();
    m_loading->timer = RunLoop::main().postAfter(pageFor(m_loading->request.url).loadTime, [weak = weakSelf<WebView>()] {
        if (auto self = weak.lock())
            self->arrive();
    });
}

void WebView::commit(WebPage page)
{
    // Refers into m_loading, so it must not be used after the load is moved out below.
    const auto& url = m_loading->request.url;
    // Parsed while the load is still in place: a page past its limits fails and leaves the shown
    // page and the history untouched.
    auto document = PageDocument::create(page.html, url ? url->absoluteString() : std::string(), limitsInForce());
    if (!document)
        return fail(document.error());
    auto load = std::move(*m_loading);
    // Moving from an optional's value leaves it engaged, so isLoading() would stay true without
    // this.
    m_loading.reset();
    // With entries A, B, C and index 1, a new page D cuts the list to A, B and appends, giving A,
    // B, D at index 2. The first page starts from index -1, which cuts to 0 entries and ends at
    // index 0.
    if (load.historyTarget) {
        m_historyIndex = *load.historyTarget;
    } else if (load.type != WebViewNavigationType::Reload) {
        m_history.resize(static_cast<size_t>(m_historyIndex + 1)); // A new page drops the forward list.
        m_history.push_back(load.request);
        m_historyIndex = static_cast<long>(m_history.size()) - 1;
    }
    m_request = load.request;
    m_page = std::move(page);
    if (m_page.title.empty())
        m_page.title = document.value()->title();
    // Comes before did-finish, so the delegate finds the new document in place, and after
    // m_request is set, since fetchImages() reads it.
    show(std::move(document.value()));
    auto keepAlive = sharedSelf<WebView>();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this);
    // Goes through navigate(), so it is a navigation of its own that starts after did-finish and
    // that the delegate can refuse.
    if (m_page.thenLoads)
        navigate(requestFor(*m_page.thenLoads), WebViewNavigationType::Other);
}

void WebView::show(std::shared_ptr<PageDocument> document)
{
    stopFetches();
    m_pageView->setDocument(std::move(document));
    // No view is -1 wide, so the next layout pass lays out the new document even at an unchanged
    // width.
    m_laidOutWidth = -1;
    setNeedsLayout();
    // Rest position under a top inset: an inset of 20 gives an offset of -20, which puts the
    // page's first line just below the inset.
    m_scrollView->setContentOffset({ 0, -m_scrollView->contentInset().top });
    fetchImages();
}

void WebView::layoutSubviews()
{
    View::layoutSubviews();
    Rect box { 0, 0, bounds().width(), bounds().height() };
    m_scrollView->setFrame(box);
    const auto& document = m_pageView->document();
    if (!document)
        return;
    // Layout is redone for a new width only. refitPictures() must follow it, because the sizes
    // pictures are drawn at come from that layout.
    if (m_laidOutWidth != box.width()) {
        m_laidOutWidth = box.width();
        document->layout(box.size);
        m_pageView->setNeedsDisplay();
        refitPictures();
    }
    // A page shorter than the view still fills it, as its body's background does on the phone.
    Size filled { document->size().width, std::max(document->size().height, box.height()) };
    // Set on each pass, as a change of height alone skips the layout above: a page 300 high in a
    // view that grows from 400 to 460 goes from 400 to 460.
    m_pageView->setFrame({ {}, filled });
    m_pageView->setBackgroundColor(document->canvasColor());
    m_scrollView->setContentSize(filled);
}

void WebView::fetchImages()
{
    const auto& limits = limitsInForce();
    bool publicOnly = isFromInternet(m_request);
    for (const auto& address : document()->imageAddresses()) {
        auto url = Url::parse(address);
        // A host that names such an address is not asked at all; a name is judged by the address
        // it leads to, as the connection is made.
        if (!url || !url->isHttp() || (publicOnly && hostScopeOf(url->host()) != HostScope::Public))
            continue;
        auto request = limitedRequest(UrlRequest(url), limits.imageBytes);
        request.reachesPublicAddressesOnly = publicOnly;
        // The callback keeps its own copy of the address, the key under which the document files
        // the picture.
        m_imageFetches.push_back(UrlConnection::sendAsynchronousRequest(std::move(request),
            [weak = weakSelf<WebView>(), address](const Result<UrlReply>& reply) {
                if (auto self = weak.lock())
                    self->imageArrived(address, reply);
            }));
    }
}

// The bytes go to be decoded elsewhere; the picture comes back to the page that asked for it, if
// it is still the one shown.
void WebView::imageArrived(const std::string& address, const Result<UrlReply>& reply)
{
    // The callback is not told which connection it belongs to, so all that have ended are swept
    // out.
    std::erase_if(m_imageFetches, [](const auto& fetch) { return !fetch->isRunning(); });
    const auto& document = m_pageView->document();
    if (!reply || !document)
        return;
    auto drawn = document->drawnPictureSizes();
    auto found = drawn.find(address);
    // All the decoder needs is copied here on the main thread. The document travels only as a weak
    // reference, to be compared back on the main thread. The box stays empty if the layout has no
    // drawn size for this address.
    pagePictureQueue().async(
        [weak = weakSelf<WebView>(), page = std::weak_ptr<PageDocument>(document), address, data = reply.value().data,
            limits = limitsInForce(), pictures = document->imageAddresses().size(),
            box = found == drawn.end() ? Size {} : found->second, screen = KeptImage::ScreenPixels::main()] {
            auto picture = PagePictures::prepared(data, limits, pictures, box, screen);
            if (!picture)
                return;
            RunLoop::main().post([weak, page, address, picture = std::move(picture)]() mutable {
                auto self = weak.lock();
                if (self && page.lock() == self->document())
                    self->pictureReady(address, std::move(picture), true);
            });
        });
}

// A first arrival forces a new layout, which in turn runs refitPictures(). A refit passes false,
// and so does not start that round again.
void WebView::pictureReady(const std::string& address, std::shared_ptr<const Image> picture, bool changesLayout)
{
    document()->setImage(address, std::move(picture));
    if (changesLayout) {
        m_laidOutWidth = -1;
        setNeedsLayout();
    }
    m_pageView->setNeedsDisplay();
}

// Once laid out, a picture drawn smaller than it arrived is kept at the size it is drawn at. Its
// size in points stays, so the layout does not change again.
void WebView::refitPictures()
{
    const auto& document = m_pageView->document();
    auto screen = KeptImage::ScreenPixels::main();
    for (const auto& drawn : document->drawnPictureSizes()) {
        // Named one by one: clang captures no structured binding in a lambda.
        const auto& address = drawn.first;
        auto box = drawn.second;
        auto kept = document->image(address);
        // Skips pictures that have not arrived and those already small enough, so a repeated
        // layout queues no needless work.
        if (!kept || !PagePictures::keepsMoreThan(*kept, box, screen))
            continue;
        pagePictureQueue().async(
            [weak = weakSelf<WebView>(), page = std::weak_ptr<PageDocument>(document), address, kept, box, screen] {
                auto fitted = PagePictures::refitted(kept, box, screen);
                RunLoop::main().post([weak, page, address, kept, fitted = std::move(fitted)]() mutable {
                    auto self = weak.lock();
                    // Two layouts may queue the same picture twice. The first result replaces
                    // `kept`, so the second no longer matches and is dropped.
                    if (self && page.lock() == self->document() && self->document()->image(address) == kept)
                        self->pictureReady(address, std::move(fitted), false);
                });
            });
    }
}

void WebView::tapped(Point point)
{
    // Link positions come from the layout, which may be pending after a picture arrived.
    layoutIfNeeded();
    const auto& document = m_pageView->document();
    auto link = document ? document->linkAt(point) : std::nullopt;
    if (!link)
        return;
    // A script link runs in the page; the only one the service's pages carry goes back.
    if (link->starts_with("javascript:")) {
        // 11 is the length of "javascript:". The rest is recorded, and nothing but
        // "history.back()" has an effect.
        m_scripts.push_back(link->substr(11));
        if (m_scripts.back() == "history.back()")
            goBack();
        return;
    }
    clickLink(*link);
}

// The load is cleared first, so the delegate sees isLoading() false. The page shown, its request
// and the history stay as they were.
void WebView::fail(Error error)
{
    m_loading.reset();
    auto keepAlive = sharedSelf<WebView>();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFailLoadWithError(*this, error);
}

bool WebView::shouldStart(const UrlRequest& request, WebViewNavigationType type)
{
    auto delegate = m_delegate.lock();
    return !delegate || delegate->webViewShouldStartLoadWithRequest(*this, request, type);
}

// A request that declines cookies passes unchanged, as does one whose address has none in the
// store.
UrlRequest WebView::withCookies(UrlRequest request) const
{
    if (request.handlesCookies && request.url) {
        if (auto cookies = CookieStore::shared().cookieHeaderForUrl(*request.url))
            request.headers.set("Cookie", *cookies);
    }
    return request;
}

std::vector<std::string> WebView::debugAttributes() const
{
    auto attributes = View::debugAttributes();
    if (m_request && m_request->url)
        attributes.push_back("\"" + m_request->url->absoluteString() + "\"");
    // Only positive offsets are listed, so the negative rest position under a top inset does not
    // show. An offset of 12.6 prints as 13.
    if (auto offset = m_scrollView->contentOffset(); offset.y > 0 || offset.x > 0)
        attributes.push_back(
            "offset=(" + std::to_string(std::lround(offset.x)) + "," + std::to_string(std::lround(offset.y)) + ")");
    if (isLoading())
        attributes.emplace_back("loading");
    return attributes;
}

// The page scrolls inside the view as a part of it.
bool WebView::isInternalSubview(const View& view) const
{
    return &view == m_scrollView.get();
}

} // namespace kit::ui
