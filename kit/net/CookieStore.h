#pragma once

// The process-wide cookie store shared by every connection and the web view stand-in. It keeps
// what Set-Cookie fields ask for and gives back the Cookie field for a URL by host, path, secure
// flag and expiry. Thread-safe: synchronous requests on worker threads read and feed it too.
//
// Any host may set cookies, so the store keeps what browsers keep: at most kMaximumPerDomain
// cookies for one domain and kMaximumCookies in all, the least recently used (set or sent) giving
// way first, and no cookie whose name and value pass kMaximumCookieBytes.

#include "kit/net/HttpHeaders.h"
#include "kit/net/Url.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace kit {

struct HttpCookie {
    std::string name;
    std::string value;
    std::string domain; // Lower case, without a leading dot.
    std::string path;
    bool hostOnly = true;
    bool secure = false;
    bool httpOnly = false;
    std::optional<double> expires; // Wall-clock seconds since 1970; none for a session cookie.
};

class CookieStore {
public:
    static constexpr std::size_t kMaximumPerDomain = 50;
    static constexpr std::size_t kMaximumCookies = 3000;
    static constexpr std::size_t kMaximumCookieBytes = 4096;
    // An attribute (a path, say) whose value is longer is ignored.
    static constexpr std::size_t kMaximumAttributeBytes = 1024;

    static CookieStore& shared();

    // Stores every Set-Cookie field of a reply from `url`.
    void setCookiesFromHeaders(const Url& url, const HttpHeaders& headers);
    // Stores one Set-Cookie value; a malformed one or one for a foreign domain is ignored.
    void setCookie(const Url& url, std::string_view setCookie);

    std::vector<HttpCookie> cookiesForUrl(const Url& url) const;
    // "a=1; b=2", longest paths first; none when no cookie matches.
    std::optional<std::string> cookieHeaderForUrl(const Url& url) const;

    std::vector<HttpCookie> allCookies() const;
    // Removes the stored cookie with the same name, domain and path.
    void deleteCookie(const HttpCookie& cookie);
    void removeAll();

private:
    struct Stored {
        HttpCookie cookie;
        std::uint64_t created; // Counts of the store's uses, so that the orders are exact.
        std::uint64_t lastUsed;
    };
    using Domain = std::vector<Stored>;

    // The callers of these hold m_mutex.
    void store(HttpCookie cookie);
    Domain::iterator forget(Domain& domain, Domain::iterator cookie) const;
    void evictLeastRecentlyUsed(Domain& domain) const;
    std::uint64_t use(const std::string& domain) const;

    mutable std::mutex m_mutex;
    // By domain: a request looks only at the cookies of its host and of the domains above it, and
    // a domain never holds more than its cap, so that no reply's cookies cost a pass over them all.
    mutable std::unordered_map<std::string, Domain> m_domains;
    // The domain of each cookie by when it was last used (set or sent), the least recent first.
    mutable std::map<std::uint64_t, std::string> m_byUse;
    mutable std::uint64_t m_uses = 0;
};

} // namespace kit
