#include "kit/ui/WebView.h"

#include "kit/net/CookieStore.h"

#include <algorithm>

namespace kit::ui {

namespace {

constexpr int MAX_REDIRECTS = 20;

std::map<std::string, WebPage>& pages()
{
    static std::map<std::string, WebPage> scripted;
    return scripted;
}

// The scripted page for a URL: the exact address first, then the address without query and fragment.
WebPage pageFor(const std::optional<Url>& url)
{
    if (!url) {
        WebPage unsupported;
        unsupported.error = Error { -1002, "unsupported URL" };
        return unsupported;
    }
    const auto& text = url->absoluteString();
    if (auto found = pages().find(text); found != pages().end())
        return found->second;
    if (auto found = pages().find(text.substr(0, text.find_first_of("?#"))); found != pages().end())
        return found->second;
    return {};
}

UrlRequest requestFor(std::string_view address) { return UrlRequest(Url::parse(address)); }

} // namespace

std::shared_ptr<WebView> WebView::create(Rect frame) { return std::make_shared<WebView>(frame); }

WebView::WebView(Rect frame) : View(frame) { }

WebView::~WebView()
{
    for (auto id : m_posted)
        RunLoop::main().cancel(id);
    if (m_loading)
        RunLoop::main().cancel(m_loading->timer);
}

void WebView::setPage(std::string url, WebPage page) { pages()[std::move(url)] = std::move(page); }
void WebView::removeAllPages() { pages().clear(); }

void WebView::loadRequest(UrlRequest request) { navigate(std::move(request), WebViewNavigationType::Other); }

void WebView::loadHTMLString(std::string html, std::optional<Url> baseUrl)
{
    navigate(UrlRequest(baseUrl ? baseUrl : Url::parse("about:blank")), WebViewNavigationType::Other, std::nullopt,
        std::move(html));
}

void WebView::reload()
{
    if (m_request)
        navigate(*m_request, WebViewNavigationType::Reload);
}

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

void WebView::stopLoading()
{
    for (auto id : m_posted)
        RunLoop::main().cancel(id);
    m_posted.clear();
    cancelRunningLoad();
}

std::string WebView::stringByEvaluatingJavaScriptFromString(std::string_view script)
{
    m_scripts.emplace_back(script);
    if (auto found = m_page.javaScript.find(std::string(script)); found != m_page.javaScript.end())
        return found->second;
    return script == "document.title" ? m_page.title : std::string();
}

// Navigations start on the run loop, as the platform's do, never inside the call.
void WebView::navigate(UrlRequest request, WebViewNavigationType type, std::optional<long> historyTarget,
    std::optional<std::string> html)
{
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
    if (!shouldStart(load.request, load.type))
        return;
    cancelRunningLoad();
    m_started.push_back(withCookies(load.request));
    auto loadTime = load.html ? 0 : pageFor(load.request.url).loadTime;
    m_loading = std::move(load);
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidStartLoad(*this);
    if (!m_loading)
        return; // The delegate stopped the load.
    m_loading->timer = RunLoop::main().postAfter(loadTime, [weak = weakSelf<WebView>()] {
        if (auto self = weak.lock())
            self->arrive();
    });
}

void WebView::cancelRunningLoad()
{
    if (!m_loading)
        return;
    RunLoop::main().cancel(m_loading->timer);
    fail({ ERROR_CANCELLED, "cancelled" });
}

void WebView::arrive()
{
    if (!m_loading)
        return;
    auto page = m_loading->html ? WebPage {} : pageFor(m_loading->request.url);
    if (m_loading->html)
        page.html = *m_loading->html;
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

void WebView::follow(const std::string& target)
{
    auto keepAlive = sharedSelf<WebView>();
    if (++m_loading->redirects > MAX_REDIRECTS)
        return fail({ ERROR_TOO_MANY_REDIRECTS, "too many redirects" });
    auto request = requestFor(target);
    if (!shouldStart(request, WebViewNavigationType::Other))
        return fail({ ERROR_FRAME_LOAD_INTERRUPTED, "frame load interrupted" });
    if (!m_loading)
        return;
    m_started.push_back(withCookies(request));
    m_loading->request = std::move(request);
    m_loading->timer = RunLoop::main().postAfter(pageFor(m_loading->request.url).loadTime, [weak = weakSelf<WebView>()] {
        if (auto self = weak.lock())
            self->arrive();
    });
}

void WebView::commit(WebPage page)
{
    auto load = std::move(*m_loading);
    m_loading.reset();
    if (load.historyTarget) {
        m_historyIndex = *load.historyTarget;
    } else if (load.type != WebViewNavigationType::Reload) {
        m_history.resize(static_cast<size_t>(m_historyIndex + 1)); // A new page drops the forward list.
        m_history.push_back(load.request);
        m_historyIndex = static_cast<long>(m_history.size()) - 1;
    }
    m_request = load.request;
    m_page = std::move(page);
    screenChanged(); // The picture shows the page's title and address.
    auto keepAlive = sharedSelf<WebView>();
    if (auto delegate = m_delegate.lock())
        delegate->webViewDidFinishLoad(*this);
    if (m_page.thenLoads)
        navigate(requestFor(*m_page.thenLoads), WebViewNavigationType::Other);
}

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
    if (isLoading())
        attributes.emplace_back("loading");
    return attributes;
}

} // namespace kit::ui
