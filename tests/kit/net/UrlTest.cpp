/*
 * Checks the URL text rules with tables of cases: escaping a whole URL, escaping one parameter
 * value, decoding, and splitting a URL into its parts. Each row runs under SCOPED_TRACE, so a
 * failure names the text that caused it. Escaped results are fed back into the parser or the
 * decoder, so the two sides have to agree. The parser refuses raw characters that need an escape,
 * so such text has to go through the escaper first.
 */
#include "kit/net/Url.h"
#include "kit/net/UrlEscaping.h"

#include <gtest/gtest.h>

using kit::Url;

TEST(UrlEscaping, wholeUrlTextKeepsDelimitersAndExistingEscapes)
{
    struct Case {
        const char* text;
        const char* escaped;
    };
    // A percent sign survives only in front of two hex digits: "x%20y" stays as it is, while
    // "100%" ends in "%25" and "%zz" becomes "%25zz". Other characters are escaped per UTF-8 byte,
    // so 张 turns into the three escapes E5, BC and A0.
    const Case cases[] = {
        { "http://h/p?name=张三", "http://h/p?name=%E5%BC%A0%E4%B8%89" },
        { "http://h/p?a=b c", "http://h/p?a=b%20c" },
        { R"(http://h/p?loc={"lng":116.3,"lat":39.9})", "http://h/p?loc=%7B%22lng%22:116.3,%22lat%22:39.9%7D" },
        { "http://h/p?ids=[1,2,3]", "http://h/p?ids=[1,2,3]" },
        { "http://h/p?a=x%20y", "http://h/p?a=x%20y" },
        { "http://h/p?a=100%", "http://h/p?a=100%25" },
        { "http://h/p?a=%zz&b=%4", "http://h/p?a=%25zz&b=%254" },
        { ":/?&=+#;,@$!*'()[]-_.~", ":/?&=+#;,@$!*'()[]-_.~" },
        { "\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D" },
        { "a\tb\nc\x7f", "a%09b%0Ac%7F" },
        { "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::url::escapeUrlText(c.text), c.escaped);
        EXPECT_TRUE(Url::parse(kit::url::escapeUrlText(c.text)).has_value());
    }
}

TEST(UrlEscaping, parameterValuesKeepOnlyUnreservedCharacters)
{
    struct Case {
        const char* value;
        const char* escaped;
    };
    // A value is raw text, so its delimiters and percent signs are data. Left alone, the & in
    // "x&y=z#%" would end the parameter and the # would end the query.
    const Case cases[] = {
        { "a+b@x", "a%2Bb%40x" },
        { "x&y=z#%", "x%26y%3Dz%23%25" },
        { "张", "%E5%BC%A0" },
        { "a b", "a%20b" },
        { "AZaz09-_.~", "AZaz09-_.~" },
        { R"({"lng":1})", "%7B%22lng%22%3A1%7D" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        auto escaped = kit::url::escapeParameterValue(c.value);
        EXPECT_EQ(escaped, c.escaped);
        EXPECT_EQ(kit::url::unescape(escaped), c.value); // A standard server reads back the same text.
    }
}

TEST(UrlEscaping, unescapeDecodesUtf8AndRefusesBadSequences)
{
    struct Case {
        const char* text;
        // Empty optional means refused, which differs from the empty text that decodes to an empty
        // string.
        std::optional<std::string> decoded;
    };
    const Case cases[] = {
        { "x%20y", "x y" },
        { "%E5%BC%A0%e4%b8%89", "张三" },
        { "a+b", "a+b" },
        { "", "" },
        { "%zz", std::nullopt },
        { "100%", std::nullopt },
        { "%4", std::nullopt },
        { "%E5%BC", std::nullopt },   // Cut short.
        { "%C0%AF", std::nullopt },   // Overlong.
        { "%ED%A0%80", std::nullopt }, // Surrogate.
        { "%FF", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::url::unescape(c.text), c.decoded);
    }
}

TEST(Url, parsesTheParts)
{
    struct Case {
        const char* text;
        const char* scheme;
        const char* host;
        // Only a port written in the text; effectivePort fills the gap with 443 for https and 80
        // in the other rows, even without a scheme.
        std::optional<int> port;
        int effectivePort;
        const char* rawPath;
        const char* path;
        std::optional<std::string> query;
        // Taken from the decoded path with a closing slash ignored: "/dir/" gives "dir", but "/"
        // alone stays "/".
        const char* lastPathComponent;
    };
    const Case cases[] = {
        { "http://Example.com:8080/a/b%20c.jpg?x=1#top", "http", "example.com", 8080, 8080, "/a/b%20c.jpg", "/a/b c.jpg", "x=1", "b c.jpg" },
        { "HTTPS://h", "https", "h", std::nullopt, 443, "", "", std::nullopt, "" },
        { "http://h/dir/", "http", "h", std::nullopt, 80, "/dir/", "/dir/", std::nullopt, "dir" },
        { "http://h/", "http", "h", std::nullopt, 80, "/", "/", std::nullopt, "/" },
        { "http://[::1]:99/x", "http", "::1", 99, 99, "/x", "/x", std::nullopt, "x" },
        { "http://h/p?", "http", "h", std::nullopt, 80, "/p", "/p", "", "p" },
        { "http://user:pw@h/p?ids=[1,2]", "http", "h", std::nullopt, 80, "/p", "/p", "ids=[1,2]", "p" },
        { "example.com/a.zip", "", "", std::nullopt, 80, "example.com/a.zip", "example.com/a.zip", std::nullopt, "a.zip" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = Url::parse(c.text);
        ASSERT_TRUE(url.has_value());
        // The text comes back exactly as given, though scheme and host are reported in lower case.
        EXPECT_EQ(url->absoluteString(), c.text);
        EXPECT_EQ(url->scheme(), c.scheme);
        EXPECT_EQ(url->host(), c.host);
        EXPECT_EQ(url->port(), c.port);
        EXPECT_EQ(url->effectivePort(), c.effectivePort);
        EXPECT_EQ(url->rawPath(), c.rawPath);
        EXPECT_EQ(url->path(), c.path);
        EXPECT_EQ(url->query(), c.query);
        EXPECT_EQ(url->lastPathComponent(), c.lastPathComponent);
    }
}

TEST(Url, textThatMayNotStandInAUrlGivesNoUrl)
{
    // 99999 is above the highest port, 65535.
    for (const char* text : { "http://h/a b", "http://h/张", "http://h:99999/", "http://h:8x/", "http://h/%zz", "http://h/%",
             "http://[::1/", "http://h/\"q\"", "http://h/{x}" }) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(Url::parse(text).has_value());
    }
}
