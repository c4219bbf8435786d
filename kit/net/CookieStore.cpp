/*
 * Keeps cookies in memory, grouped by domain, and picks those that go with a request. setCookie
 * parses a field before taking the lock, then store() replaces, expires and evicts under it;
 * cookiesForUrl selects matches and marks them as used. Each stored cookie has one entry in
 * m_byUse, under its lastUsed stamp and naming its domain, so the two containers must change
 * together. The private helpers that touch them expect m_mutex to be held.
 */
#include "kit/net/CookieStore.h"

#include "kit/foundation/Clock.h"
#include "kit/foundation/Text.h"
#include "kit/net/CurlLibrary.h"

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
    // Everything before the last slash: "/a/b/c" gives "/a/b", while "/a", an empty path and one
    // without a leading slash give "/".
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
    // The prefix must end at a segment: "/docs" covers "/docs" and "/docs/a" but not "/docs2". A
    // cookie path that ends in a slash has its boundary already.
    return requestPath.size() == cookiePath.size() || cookiePath.ends_with('/') || requestPath[cookiePath.size()] == '/';
}

bool isExpired(const HttpCookie& cookie, double now)
{
    // A cookie without an expiry does not expire. One that expires at this very moment counts as
    // expired, which is how a Max-Age of 0 deletes.
    return cookie.expires && *cookie.expires <= now;
}

bool sameCookie(const HttpCookie& a, const HttpCookie& b)
{
    // Value and flags are left out, so setting a cookie again with another value replaces the old
    // one.
    return a.name == b.name && a.domain == b.domain && a.path == b.path;
}

// Applies one "name=value" attribute of a Set-Cookie field; answers false when the cookie must be refused.
bool applyAttribute(HttpCookie& cookie, const Url& url, std::string_view name, std::string_view value)
{
    // Skips the oversized attribute and keeps the cookie.
    if (value.size() > CookieStore::kMaximumAttributeBytes)
        return true;
    auto key = text::toLowerAscii(name);
    if (key == "domain" && !value.empty()) {
        // A leading dot carries no meaning and is dropped. A domain the host does not belong to
        // refuses the whole cookie.
        auto domain = text::toLowerAscii(value.front() == '.' ? value.substr(1) : value);
        if (!domainMatches(url.host(), domain))
            return false;
        cookie.domain = domain;
        cookie.hostOnly = false;
    } else if (key == "path" && value.starts_with('/')) {
        cookie.path = std::string(value);
    } else if (key == "max-age") {
        // Max-Age wins over Expires in either order: it overwrites an expiry set before it, and
        // Expires is skipped once there is one. A number that does not parse or overflows changes
        // nothing; zero or a negative one makes the cookie expired at once.
        long long seconds = 0;
        if (std::from_chars(value.data(), value.data() + value.size(), seconds).ec == std::errc())
            cookie.expires = Clock::current().wall() + static_cast<double>(seconds);
    } else if (key == "expires" && !cookie.expires) {
        // Copied because getdate takes a null-terminated string and the view ends inside the
        // header. An unreadable date (-1) leaves the cookie without an expiry.
        std::string text(value);
        auto when = curl().getdate(text.c_str(), nullptr);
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
    // The parts are views into `text` and untrimmed: "a=1; Path=/" gives "a=1" and " Path=/".
    // There is at least one, even for an empty text, so callers may read parts[0].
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
    // The first equals sign separates, so "a=b=c" has the name "a" and the value "b=c".
    auto equals = parts[0].find('=');
    if (equals == std::string_view::npos || trim(parts[0].substr(0, equals)).empty() || url.host().empty())
        return;
    auto cookieName = trim(parts[0].substr(0, equals));
    auto cookieValue = trim(parts[0].substr(equals + 1));
    if (cookieName.size() + cookieValue.size() > kMaximumCookieBytes)
        return;
    HttpCookie cookie;
    cookie.name = std::string(cookieName);
    cookie.value = std::string(cookieValue);
    // Defaults, set before the attributes are read so that a valid Domain or Path can replace
    // them.
    cookie.domain = url.host();
    cookie.path = defaultPath(url);
    for (std::size_t i = 1; i < parts.size(); ++i) {
        auto attributeEquals = parts[i].find('=');
        // Without an equals sign, npos makes the whole part the name, as for "Secure".
        auto name = trim(parts[i].substr(0, attributeEquals));
        auto value = attributeEquals == std::string_view::npos ? std::string_view() : trim(parts[i].substr(attributeEquals + 1));
        if (!applyAttribute(cookie, url, name, value))
            return;
    }
    std::lock_guard lock(m_mutex);
    store(std::move(cookie));
}

// Expired cookies of the domain go as a cookie is stored there, so that they never count against
// its cap; those of other domains are never sent and give way as the least recently used.
void CookieStore::store(HttpCookie cookie)
{
    // Called with m_mutex held. A cookie that arrives expired is a deletion: the loop below drops
    // its older namesake, and it is not added itself.
    double now = Clock::current().wall();
    auto found = m_domains.find(cookie.domain);
    if (found == m_domains.end()) {
        if (isExpired(cookie, now))
            return;
        found = m_domains.emplace(cookie.domain, Domain()).first;
    }
    Domain& domain = found->second;
    for (auto old = domain.begin(); old != domain.end();)
        old = sameCookie(old->cookie, cookie) || isExpired(old->cookie, now) ? forget(domain, old) : old + 1;
    if (!isExpired(cookie, now)) {
        // Stamped before the move, which would empty cookie.domain. The one stamp serves as both
        // creation and last use, so a replaced cookie counts as newly set.
        std::uint64_t stamp = use(cookie.domain);
        domain.push_back({ std::move(cookie), stamp, stamp });
    }
    // At most one cookie was added, so evicting one restores the cap.
    if (domain.size() > kMaximumPerDomain)
        evictLeastRecentlyUsed(domain);
    // Domains without cookies are not kept. `domain` and `found` must not be used after this.
    if (domain.empty())
        m_domains.erase(found);
    // The size of m_byUse is the number of cookies in the whole store. Its first entry has the
    // smallest stamp and leads to the domain whose least recently used cookie is the oldest of
    // all.
    if (m_byUse.size() > kMaximumCookies) {
        auto oldest = m_domains.find(m_byUse.begin()->second);
        evictLeastRecentlyUsed(oldest->second);
        if (oldest->second.empty())
            m_domains.erase(oldest);
    }
}

// Answers the cookie after it, for a caller that walks the domain.
CookieStore::Domain::iterator CookieStore::forget(Domain& domain, Domain::iterator cookie) const
{
    // The entry in m_byUse goes first, as the stamp cannot be read once the cookie is erased.
    m_byUse.erase(cookie->lastUsed);
    return domain.erase(cookie);
}

void CookieStore::evictLeastRecentlyUsed(Domain& domain) const
{
    auto oldest = std::min_element(domain.begin(), domain.end(),
        [](const Stored& a, const Stored& b) { return a.lastUsed < b.lastUsed; });
    if (oldest != domain.end())
        forget(domain, oldest);
}

std::uint64_t CookieStore::use(const std::string& domain) const
{
    // The counter grows with each use, so no two stamps are equal and a new entry cannot collide
    // with an old one.
    m_byUse.emplace(++m_uses, domain);
    return m_uses;
}

// The cookies of the host, then of each domain above it, longest paths first and, among paths of
// one length, the earliest set first.
std::vector<HttpCookie> CookieStore::cookiesForUrl(const Url& url) const
{
    double now = Clock::current().wall();
    std::vector<const Stored*> matching;
    std::lock_guard lock(m_mutex);
    std::string_view host = url.host();
    // Goes up one label at a time: "a.b.test", then "b.test", then "test". Cookies marked hostOnly
    // match in the first step alone.
    for (std::string_view domain = host; !domain.empty();) {
        if (auto found = m_domains.find(std::string(domain)); found != m_domains.end()) {
            for (auto& stored : found->second) {
                const HttpCookie& cookie = stored.cookie;
                if ((!cookie.hostOnly || domain == host) && pathMatches(url.rawPath(), cookie.path)
                    && (!cookie.secure || url.scheme() == "https") && !isExpired(cookie, now)) {
                    // The old stamp's entry must go before the new one is taken, or the cookie
                    // would be counted twice.
                    m_byUse.erase(stored.lastUsed);
                    stored.lastUsed = use(found->first);
                    // Pointers into the domains hold because nothing is added or removed there
                    // while the lock is held; copies leave the method.
                    matching.push_back(&stored);
                }
            }
        }
        auto dot = domain.find('.');
        domain = dot == std::string_view::npos ? std::string_view() : domain.substr(dot + 1);
    }
    std::sort(matching.begin(), matching.end(), [](const Stored* a, const Stored* b) {
        if (a->cookie.path.size() != b->cookie.path.size())
            return a->cookie.path.size() > b->cookie.path.size();
        return a->created < b->created;
    });
    std::vector<HttpCookie> found;
    found.reserve(matching.size());
    for (const Stored* stored : matching)
        found.push_back(stored->cookie);
    return found;
}

std::optional<std::string> CookieStore::cookieHeaderForUrl(const Url& url) const
{
    // Takes no lock itself: cookiesForUrl does, and hands back copies. Two cookies come out as
    // "a=1; b=2".
    auto cookies = cookiesForUrl(url);
    if (cookies.empty())
        return std::nullopt;
    std::string header;
    for (const auto& cookie : cookies)
        header += (header.empty() ? "" : "; ") + cookie.name + "=" + cookie.value;
    return header;
}

// In the order they were set.
std::vector<HttpCookie> CookieStore::allCookies() const
{
    std::lock_guard lock(m_mutex);
    // Listing does not count as use, and expired cookies not yet dropped are included.
    std::vector<const Stored*> stored;
    for (const auto& [name, domain] : m_domains) {
        for (const auto& cookie : domain)
            stored.push_back(&cookie);
    }
    std::sort(stored.begin(), stored.end(), [](const Stored* a, const Stored* b) { return a->created < b->created; });
    std::vector<HttpCookie> cookies;
    cookies.reserve(stored.size());
    for (const Stored* cookie : stored)
        cookies.push_back(cookie->cookie);
    return cookies;
}

void CookieStore::deleteCookie(const HttpCookie& cookie)
{
    std::lock_guard lock(m_mutex);
    auto found = m_domains.find(cookie.domain);
    if (found == m_domains.end())
        return;
    Domain& domain = found->second;
    // Only name, domain and path need to match, so a cookie with an outdated value still deletes
    // the stored one.
    for (auto old = domain.begin(); old != domain.end();)
        old = sameCookie(old->cookie, cookie) ? forget(domain, old) : old + 1;
    if (domain.empty())
        m_domains.erase(found);
}

void CookieStore::removeAll()
{
    std::lock_guard lock(m_mutex);
    // Both are emptied together; the stamp counter runs on.
    m_domains.clear();
    m_byUse.clear();
}

} // namespace kit
