#include "kit/net/CookieStore.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Text.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <charconv>

namespace kit {

namespace {

std::string_view trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string defaultPath(const Url& url)
{
    const std::string& path = url.rawPath();
    auto slash = path.rfind('/');
    if (path.empty() || path[0] != '/' || slash == 0 || slash == std::string::npos)
        return "/";
    return path.substr(0, slash);
}

bool domainMatches(std::string_view host, std::string_view domain)
{
    if (host == domain)
        return true;
    return host.size() > domain.size() && host.ends_with(domain) && host[host.size() - domain.size() - 1] == '.';
}

bool pathMatches(std::string_view requestPath, std::string_view cookiePath)
{
    if (requestPath.empty())
        requestPath = "/";
    if (!requestPath.starts_with(cookiePath))
        return false;
    return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

bool isExpired(const HttpCookie& cookie, double now)
{
    return cookie.expires && *cookie.expires <= now;
}

// Applies one "name=value" attribute of a Set-Cookie field; answers false when the cookie must be refused.
bool applyAttribute(HttpCookie& cookie, const Url& url, std::string_view name, std::string_view value)
{
    auto key = text::toLowerAscii(name);
    if (key == "domain" && !value.empty()) {
        auto domain = text::toLowerAscii(value.front() == '.' ? value.substr(1) : value);
        if (!domainMatches(url.host(), domain))
            return false;
        cookie.domain = domain;
        cookie.hostOnly = false;
    } else if (key == "path" && value.starts_with('/')) {
        cookie.path = std::string(value);
    } else if (key == "max-age") {
        long long seconds = 0;
        if (std::from_chars(value.data(), value.data() + value.size(), seconds).ec == std::errc())
            cookie.expires = Clock::current().wall() + static_cast<double>(seconds);
    } else if (key == "expires" && !cookie.expires) {
        std::string text(value);
        auto when = curl_getdate(text.c_str(), nullptr);
        if (when != -1)
            cookie.expires = static_cast<double>(when);
    } else if (key == "secure") {
        cookie.secure = true;
    } else if (key == "httponly") {
        cookie.httpOnly = true;
    }
    return true;
}

std::vector<std::string_view> splitAtSemicolons(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (auto semicolon = text.find(';'); semicolon != std::string_view::npos; semicolon = text.find(';')) {
        parts.push_back(text.substr(0, semicolon));
        text.remove_prefix(semicolon + 1);
    }
    parts.push_back(text);
    return parts;
}

} // namespace

CookieStore& CookieStore::shared()
{
    static CookieStore* store = new CookieStore; // Never destroyed: a worker's synchronous request may use it at exit.
    return *store;
}

void CookieStore::setCookiesFromHeaders(const Url& url, const HttpHeaders& headers)
{
    for (const auto& field : headers.fields()) {
        if (HttpHeaders::namesEqual(field.first, "Set-Cookie"))
            setCookie(url, field.second);
    }
}

void CookieStore::setCookie(const Url& url, std::string_view setCookie)
{
    auto parts = splitAtSemicolons(setCookie);
    auto equals = parts[0].find('=');
    if (equals == std::string_view::npos || trim(parts[0].substr(0, equals)).empty() || url.host().empty())
        return;
    HttpCookie cookie;
    cookie.name = std::string(trim(parts[0].substr(0, equals)));
    cookie.value = std::string(trim(parts[0].substr(equals + 1)));
    cookie.domain = url.host();
    cookie.path = defaultPath(url);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        auto attributeEquals = parts[i].find('=');
        auto name = trim(parts[i].substr(0, attributeEquals));
        auto value = attributeEquals == std::string_view::npos ? std::string_view() : trim(parts[i].substr(attributeEquals + 1));
        if (!applyAttribute(cookie, url, name, value))
            return;
    }
    store(std::move(cookie));
}

void CookieStore::store(HttpCookie cookie)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_cookies, [&](const HttpCookie& old) {
        return old.name == cookie.name && old.domain == cookie.domain && old.path == cookie.path;
    });
    if (!isExpired(cookie, Clock::current().wall()))
        m_cookies.push_back(std::move(cookie));
}

std::vector<HttpCookie> CookieStore::cookiesForUrl(const Url& url) const
{
    double now = Clock::current().wall();
    std::vector<HttpCookie> found;
    std::lock_guard lock(m_mutex);
    for (const auto& cookie : m_cookies) {
        bool hostOk = cookie.hostOnly ? url.host() == cookie.domain : domainMatches(url.host(), cookie.domain);
        if (hostOk && pathMatches(url.rawPath(), cookie.path) && (!cookie.secure || url.scheme() == "https")
            && !isExpired(cookie, now))
            found.push_back(cookie);
    }
    std::stable_sort(found.begin(), found.end(), [](const HttpCookie& a, const HttpCookie& b) { return a.path.size() > b.path.size(); });
    return found;
}

std::optional<std::string> CookieStore::cookieHeaderForUrl(const Url& url) const
{
    auto cookies = cookiesForUrl(url);
    if (cookies.empty())
        return std::nullopt;
    std::string header;
    for (const auto& cookie : cookies)
        header += (header.empty() ? "" : "; ") + cookie.name + "=" + cookie.value;
    return header;
}

std::vector<HttpCookie> CookieStore::allCookies() const
{
    std::lock_guard lock(m_mutex);
    return m_cookies;
}

void CookieStore::deleteCookie(const HttpCookie& cookie)
{
    std::lock_guard lock(m_mutex);
    std::erase_if(m_cookies, [&](const HttpCookie& old) {
        return old.name == cookie.name && old.domain == cookie.domain && old.path == cookie.path;
    });
}

void CookieStore::removeAll()
{
    std::lock_guard lock(m_mutex);
    m_cookies.clear();
}

} // namespace kit
