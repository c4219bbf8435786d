#pragma once

// The process-wide cookie store shared by every connection and the web view stand-in. It keeps
// what Set-Cookie fields ask for and gives back the Cookie field for a URL by host, path, secure
// flag and expiry. Thread-safe: synchronous requests on worker threads read and feed it too.

#include "kit/net/HttpHeaders.h"
#include "kit/net/Url.h"

#include <mutex>
#include <optional>
#include <string>
#include <string_view>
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
    void store(HttpCookie cookie);

    mutable std::mutex m_mutex;
    std::vector<HttpCookie> m_cookies;
};

} // namespace kit
