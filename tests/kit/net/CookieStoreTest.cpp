/*
 * Tests which cookies a store accepts, sends back and drops. Each test feeds Set-Cookie texts to a
 * store of its own and reads the result mostly as the Cookie header for a URL, where no value at
 * all means that nothing matched. Asking for a header also counts as using the cookies it sends,
 * so the order of these calls decides which cookie gives way when a cap is reached.
 */
#include "kit/net/CookieStore.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using kit::CookieStore;
using kit::Url;

namespace {

struct CookieStoreTest : ::testing::Test {
    std::optional<std::string> header(const char* url) { return store.cookieHeaderForUrl(*Url::parse(url)); }
    void set(const char* url, const char* setCookie) { store.setCookie(*Url::parse(url), setCookie); }

    kit::testing::PlatformReset platform;
    CookieStore store;
};

} // namespace

TEST_F(CookieStoreTest, cookiesGoToMatchingHostsAndPaths)
{
    set("http://www.zm.test/account/login.php", "host=1");              // Host-only, path /account.
    set("http://www.zm.test/", "wide=2; Domain=.zm.test; Path=/");
    set("https://www.zm.test/", "safe=3; Secure; Path=/");
    set("http://www.zm.test/", "foreign=4; Domain=other.test");        // Refused: not this host's domain.
    set("http://www.zm.test/", "broken");                                // Refused: no name=value.

    struct Case {
        const char* url;
        std::optional<std::string> cookie;
    };
    // Paths match by whole segments: /account covers /account/edit but not /accounts. Domains
    // match at a dot, so zm.test covers api.zm.test but not xzm.test. Cookies with equally long
    // paths keep the order they were set in.
    const Case cases[] = {
        { "http://www.zm.test/account/edit", "host=1; wide=2" }, // Longest path first.
        { "http://www.zm.test/accounts", "wide=2" },
        { "http://api.zm.test/account/edit", "wide=2" },
        { "https://www.zm.test/", "wide=2; safe=3" },
        { "http://zm.test/", "wide=2" },
        { "http://other.test/", std::nullopt },
        { "http://xzm.test/", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.url);
        EXPECT_EQ(header(c.url), c.cookie);
    }
}

TEST_F(CookieStoreTest, laterCookiesReplaceAndExpiryRemoves)
{
    set("http://h/", "a=1");
    set("http://h/", "a=2");
    EXPECT_EQ(header("http://h/"), "a=2");
    set("http://h/", "b=1; Max-Age=10");
    set("http://h/", "c=1; Expires=Thu, 01 Jan 2026 00:00:05 GMT"); // Manual clock starts at 2026-01-01 00:00:00.
    EXPECT_EQ(header("http://h/"), "a=2; b=1; c=1");
    // At second 6, c has passed its expiry at second 5 while b lasts until second 10. The later
    // step of 5 brings the clock to 11 and ends b too.
    platform.clock->advance(6);
    EXPECT_EQ(header("http://h/"), "a=2; b=1");
    set("http://h/", "a=gone; Max-Age=0");
    platform.clock->advance(5);
    EXPECT_EQ(header("http://h/"), std::nullopt);
}

// Any host may set cookies: each Set-Cookie field of every reply once stayed for the life of the
// process. The store keeps what browsers keep, the least recently used cookie giving way first.
TEST_F(CookieStoreTest, cookiesAreCappedPerDomainAndInAllLeastRecentlyUsedFirst)
{
    auto count = [&](std::string_view domain) {
        auto all = store.allCookies();
        return std::count_if(all.begin(), all.end(), [&](const kit::HttpCookie& c) { return c.domain == domain; });
    };
    // A path of its own for each cookie lets a header request use exactly one of them. With a
    // shared path, one request would refresh them all and no oldest would be left to test.
    auto cookie = [](std::size_t i) { return "c" + std::to_string(i) + "=v; Path=/" + std::to_string(i); };
    set("http://b.test/", "other=1");
    for (std::size_t i = 0; i < CookieStore::kMaximumPerDomain; ++i)
        set("http://a.test/", cookie(i).c_str());
    EXPECT_EQ(header("http://a.test/0"), "c0=v"); // Sent, so used more recently than c1.
    set("http://a.test/", cookie(CookieStore::kMaximumPerDomain).c_str());
    EXPECT_EQ(count("a.test"), static_cast<long>(CookieStore::kMaximumPerDomain));
    EXPECT_EQ(header("http://a.test/0"), "c0=v");
    EXPECT_EQ(header("http://a.test/1"), std::nullopt);
    EXPECT_EQ(header("http://b.test/"), "other=1") << "another domain keeps its cookies";

    store.removeAll();
    // Fills every domain to its own cap, so the total is reached only if it is a multiple of that
    // cap. The cookie from new.test is the first of its domain, so only the overall cap can push
    // another out.
    const std::size_t domains = CookieStore::kMaximumCookies / CookieStore::kMaximumPerDomain;
    for (std::size_t d = 0; d < domains; ++d) {
        std::string url = "http://d" + std::to_string(d) + ".test/";
        for (std::size_t i = 0; i < CookieStore::kMaximumPerDomain; ++i)
            set(url.c_str(), cookie(i).c_str());
    }
    EXPECT_EQ(store.allCookies().size(), CookieStore::kMaximumCookies);
    set("http://new.test/", "n=1");
    EXPECT_EQ(store.allCookies().size(), CookieStore::kMaximumCookies);
    EXPECT_EQ(header("http://new.test/"), "n=1");
    EXPECT_EQ(header("http://d0.test/0"), std::nullopt) << "the first set, never sent";
    EXPECT_EQ(header("http://d0.test/1"), "c1=v");
}

TEST_F(CookieStoreTest, anOversizedCookieIsRefusedAndAnOversizedAttributeIgnored)
{
    // Name and value together come to exactly the limit, 1 + (limit - 1), with the equals sign not
    // counted. The b cookie is one byte longer and is refused.
    const std::string fits = "a=" + std::string(CookieStore::kMaximumCookieBytes - 1, 'x');
    set("http://h/dir/page", fits.c_str());
    set("http://h/dir/page", ("b=" + std::string(CookieStore::kMaximumCookieBytes, 'x')).c_str());
    EXPECT_EQ(header("http://h/dir/"), fits);

    // The slash makes this path one byte longer than the attribute limit.
    const std::string longPath = "/" + std::string(CookieStore::kMaximumAttributeBytes, 'p');
    set("http://h/dir/page", ("c=1; Path=" + longPath).c_str());
    EXPECT_EQ(header(("http://h" + longPath).c_str()), std::nullopt);
    EXPECT_EQ(header("http://h/dir/"), fits + "; c=1") << "kept under the page's own path";
}
