#include "kit/net/CookieStore.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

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
    platform.clock->advance(6);
    EXPECT_EQ(header("http://h/"), "a=2; b=1");
    set("http://h/", "a=gone; Max-Age=0");
    platform.clock->advance(5);
    EXPECT_EQ(header("http://h/"), std::nullopt);
}
