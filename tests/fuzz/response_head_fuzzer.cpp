// Reply heads as a host sends them: the status lines and header fields read line by line (interim
// replies and the heads of redirect hops one after another), the response read from each finished
// head, and its Set-Cookie fields stored, within the cookie store's caps.

#include "kit/net/CookieStore.h"
#include "kit/net/ResponseHead.h"
#include "kit/net/Url.h"
#include "kit/net/UrlResponse.h"
#include "tests/fuzz/FuzzSupport.h"

#include <algorithm>
#include <map>
#include <string>

namespace {

bool hasUpperCase(std::string_view text)
{
    return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

void checkResponse(const kit::Url& url, const kit::ResponseHead& head, kit::HttpHeaders headers)
{
    fuzz::require(head.status() >= 100 && head.status() <= 999, "a status read is three digits");
    auto response = kit::UrlResponse::fromHeaders(url, head.status(), std::move(headers));
    fuzz::require(response.expectedContentLength >= -1, "an unknown length is -1, never less");
    fuzz::require(!hasUpperCase(response.mimeType) && response.mimeType.find(';') == std::string::npos,
        "a MIME type is lower case, without parameters");
    fuzz::require(!hasUpperCase(response.textEncodingName), "a text encoding is lower case");
    (void)response.headers.value("Location");
}

void checkCookies(const kit::CookieStore& store, const kit::Url& url)
{
    auto cookies = store.allCookies();
    fuzz::require(cookies.size() <= kit::CookieStore::kMaximumCookies, "the store keeps at most its cap");
    std::map<std::string, std::size_t> perDomain;
    for (const auto& cookie : cookies) {
        fuzz::require(cookie.name.size() + cookie.value.size() <= kit::CookieStore::kMaximumCookieBytes,
            "no cookie passes the size cap");
        fuzz::require(++perDomain[cookie.domain] <= kit::CookieStore::kMaximumPerDomain,
            "a domain keeps at most its cap");
    }
    (void)store.cookieHeaderForUrl(url);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const kit::Url url = *kit::Url::parse("http://www.zm.test/account/page.php");
    auto input = fuzz::bytesOf(data, size);
    kit::ResponseHead head;
    kit::CookieStore store;
    while (!input.empty()) {
        auto end = input.find('\n');
        auto line = input.substr(0, end == std::string_view::npos ? input.size() : end + 1);
        input.remove_prefix(line.size());
        if (!head.readLine(line))
            continue;
        store.setCookiesFromHeaders(url, head.headers());
        checkResponse(url, head, head.takeHeaders());
        head.reset(); // The next hop's head.
    }
    if (head.status() != 0)
        checkResponse(url, head, head.takeHeaders()); // A reply that ended within its head.
    checkCookies(store, url);
    return 0;
}
