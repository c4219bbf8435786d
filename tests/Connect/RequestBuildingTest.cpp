/*
 * Checks the text and bytes of outgoing requests: how addresses are completed and escaped, how
 * queries are split, how GET, form and multipart requests are built, and how service hosts are
 * overridden. The builders return finished request values, so nothing is sent and the results are
 * compared directly. Multipart bodies contain a boundary chosen for each request, so these tests
 * first read it back with boundaryOf() and then build the expected body around it.
 */
#include "Connect/NSURL+MQAdditions.h"
#include "Connect/ParameterText.h"
#include "Connect/ServiceHosts.h"
#include "Connect/TMutableURLRequest.h"

#include "kit/foundation/FileManager.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace zelmora {
namespace {

// The boundary a builder chose, read back from its Content-Type header.
std::string boundaryOf(const kit::UrlRequest& request)
{
    // Kept in a named variable because the match holds iterators into this string, which must
    // outlive it.
    std::string type = request.headers.value("Content-Type").value_or("");
    std::smatch match;
    static const std::regex pattern("^multipart/form-data; boundary=(Boundary-[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12})$");
    // A header of any other form gives an empty string, which the first multipart test checks for
    // before it uses the boundary.
    return std::regex_match(type, match, pattern) ? match[1].str() : std::string();
}

std::string urlText(const kit::UrlRequest& request)
{
    // A marker rather than an empty string, so that a missing URL stands out in a failed
    // comparison.
    return request.url ? request.url->absoluteString() : "<none>";
}

TEST(SmartUrl, escapesTheWholeTextAndAcceptsOnlyWebSchemes)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        { "127.0.0.1/a.php?x=1", "http://127.0.0.1/a.php?x=1" },
        { "HTTPS://h/a", "HTTPS://h/a" },
        { "ftp://h/a", "<none>" },
        { "http://h/a b?n=\xe5\xbc\xa0", "http://h/a%20b?n=%E5%BC%A0" },
        { "http://h/a?v=50%25&w=%", "http://h/a?v=50%25&w=%25" }, // Existing escapes stay.
        { "", "<none>" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto url = smartURLForMyString(std::string_view(c.text));
        EXPECT_EQ(url ? url->absoluteString() : "<none>", c.expected);
    }
    EXPECT_FALSE(smartURLForMyString(std::nullopt));
}

TEST(ParseUrlQuery, keepsOnlyWellFormedPairsAndDecodesValues)
{
    // Three parts are dropped: "c" has no "=", "d=e=f" has two, and "%E5" alone does not decode to
    // valid UTF-8. A "+" stays a plus sign and is not read as a space.
    EXPECT_EQ(parseURLQueryString("a=1&b=x%20y&c&d=e=f&p=1+2&bad=%E5"),
        kit::parseJson(R"({"a":"1","b":"x y","p":"1+2"})").value());
    // When a name is repeated, the later value replaces the earlier one.
    EXPECT_EQ(parseURLQueryString("a=1&a=2"), kit::parseJson(R"({"a":"2"})").value());
}

TEST(TMutableURLRequest, getAndFormPostCarryTheirTimeoutsAndEscaping)
{
    auto bare = TMutableURLRequest::requestGet("http://h/a b.php", std::nullopt);
    EXPECT_EQ(urlText(bare), "http://h/a%20b.php");
    EXPECT_EQ(bare.httpMethod, "GET");
    EXPECT_EQ(bare.timeoutInterval, 20);
    EXPECT_TRUE(bare.headers.empty());
    // Empty parameters are not the same as none: an empty string still adds the "?", while nullopt
    // leaves the address as it is.
    EXPECT_EQ(urlText(TMutableURLRequest::requestGet("http://h/a", "")), "http://h/a?");
    EXPECT_EQ(urlText(TMutableURLRequest::requestGet("http://h/a", "n=a b&x=1")), "http://h/a?n=a%20b&x=1");

    auto post = TMutableURLRequest::requestPost("h/a b.php", "name=a b&x=%41");
    EXPECT_EQ(urlText(post), "http://h/a%20b.php");
    EXPECT_EQ(post.httpMethod, "POST");
    EXPECT_EQ(post.timeoutInterval, 180);
    EXPECT_EQ(post.headers.value("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(post.body, "name=a b&x=%41"); // The body goes as written.
}

TEST(TMutableURLRequest, multipartOfOneFieldIsByteExact)
{
    auto request = TMutableURLRequest::requestPost("http://h/u.php", kit::parseJson(R"({"a":1})").value());
    std::string b = boundaryOf(request);
    ASSERT_FALSE(b.empty());
    std::string expected = "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"a\"\r\n\r\n1\r\n--" + b + "\r\n";
    EXPECT_EQ(request.body, expected);
    // The length counts the whole body, including the boundary lines.
    EXPECT_EQ(request.headers.value("Content-Length"), std::to_string(expected.size()));
    EXPECT_EQ(request.timeoutInterval, 180);
    // A new boundary is chosen for each request, even when there are no fields.
    EXPECT_NE(boundaryOf(TMutableURLRequest::requestPost("http://h/u.php", kit::Value::object())), b);
}

TEST(TMutableURLRequest, multipartWithFieldsAndFilesIsByteExact)
{
    kit::testing::PlatformReset platform;
    auto photo = platform.root / "photo.jpg";
    // The length is passed explicitly because the third byte is zero; without it the string would
    // end after two bytes.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(photo, std::string("\xff\xd8\0\x01", 4)).isError());
    kit::Value files = { { "upload_file", photo.string() }, { "missing", "/no/such/voice.amr" } };

    auto request = TMutableURLRequest::requestPostWithFile(files, "http://h/a b.php",
        kit::parseJson(R"({"uid":7,"nick":"a&b"})").value());
    std::string b = boundaryOf(request);
    std::string delimiter = "\r\n--" + b + "\r\n";
    // Fields come first, in their given order, and then the files. Field values go in unescaped,
    // so "a&b" stays as it is, since the boundary and not "&" separates the parts. The filename is
    // the last part of the path. A file that cannot be read still gets its headers, with no bytes
    // after them.
    std::string expected = delimiter + "Content-Disposition: form-data; name=\"uid\"\r\n\r\n7" + delimiter
        + "Content-Disposition: form-data; name=\"nick\"\r\n\r\na&b" + delimiter
        + "Content-Disposition: form-data; name=\"upload_file\"; filename=\"photo.jpg\"\r\n"
          "Content-Type: \"application/octet-stream\"\r\n\r\n" + std::string("\xff\xd8\0\x01", 4) + delimiter
        + "Content-Disposition: form-data; name=\"missing\"; filename=\"voice.amr\"\r\n"
          "Content-Type: \"application/octet-stream\"\r\n\r\n" + delimiter;
    EXPECT_EQ(request.body, expected);
    EXPECT_EQ(urlText(request), "<none>"); // The dictionary builders do not escape the URL text.

    // Here the fields come as query text, which is decoded first: "a%26b" is written as "a&b", and
    // "c" is left out because it has no "=".
    auto fromText = TMutableURLRequest::requestPostWithFile(kit::Value::object(), "h/up.php", "uid=7&nick=a%26b&c");
    std::string b2 = boundaryOf(fromText);
    EXPECT_EQ(fromText.body, "\r\n--" + b2 + "\r\nContent-Disposition: form-data; name=\"uid\"\r\n\r\n7\r\n--" + b2
        + "\r\nContent-Disposition: form-data; name=\"nick\"\r\n\r\na&b\r\n--" + b2 + "\r\n");
    EXPECT_EQ(urlText(fromText), "http://h/up.php");
}

TEST(ParameterText, escapesTextArgumentsOnly)
{
    std::string account = "a+b@x";
    // The "&" and "=" of the format stay as they are, and only the values put in are escaped. That
    // is why "1.0 b&c=d" cannot add a parameter of its own: it becomes "1.0%20b%26c%3Dd".
    EXPECT_EQ(formatParameters("name=%@&password=%@&logmod=1&channel=%d&ver=%@", account,
                  "0bdcde97af520ce3f441c03c7365225118d57b9a", 1, std::string("1.0 b&c=d")),
        "name=a%2Bb%40x&password=0bdcde97af520ce3f441c03c7365225118d57b9a&logmod=1&channel=1&ver=1.0%20b%26c%3Dd");
    // A Value is written by its content: text is escaped and a number is printed plainly.
    EXPECT_EQ(formatParameters("v=%@&n=%@", kit::Value("50%#"), kit::Value(3)), "v=50%25%23&n=3");
    EXPECT_EQ(parseURLQueryString(formatParameters("a=%@", "x=&+y"))["a"], "x=&+y"); // Decodes back.
}

TEST(ServiceHosts, environmentThenOptionsOverrideTheDefaults)
{
    std::map<std::string, std::string> environment = { { "ZELMORA_API_HOST", "http://10.0.0.1:80" },
        { "ZELMORA_CHAT_PORT", "9000" }, { "ZELMORA_WEB_HOST", "http://web:1" } };
    ServiceHosts hosts;
    // The lookup is passed in as a function, so the test can use its own map and leave the real
    // process environment alone.
    ASSERT_FALSE(ServiceHosts::applyEnvironment(hosts, [&](const char* name) -> std::optional<std::string> {
        auto found = environment.find(name);
        return found == environment.end() ? std::nullopt : std::optional<std::string>(found->second);
    }).isError());
    std::vector<std::string> arguments = { "--console", "--api-host", "http://127.0.0.1:5000", "--chat-host=chat.local",
        "--root", "/tmp/x" };
    ASSERT_FALSE(ServiceHosts::applyArguments(hosts, arguments).isError());
    // Options that are recognised are removed, in both the "--name value" and the "--name=value"
    // form. The rest stay in order for whoever reads the arguments next.
    EXPECT_EQ(arguments, std::vector<std::string>({ "--console", "--root", "/tmp/x" }));
    // The environment set this host too; the option wins because it is applied afterwards.
    EXPECT_EQ(hosts.apiHost, "http://127.0.0.1:5000");
    EXPECT_EQ(hosts.webHost, "http://web:1");
    EXPECT_EQ(hosts.chatHost, "chat.local");
    EXPECT_EQ(hosts.chatPort, 9000);
    // Neither source names this host, so it keeps its default.
    EXPECT_EQ(hosts.apiHost2, "http://127.0.0.1:18081");

    // In turn: a port of zero, a port above 65535, a scheme that is not a web one, a host with a
    // path, and an option without its value. The loop variable is a copy because applyArguments()
    // changes the list it is given, and the elements of a braced list are const.
    for (std::vector<std::string> bad : { std::vector<std::string> { "--chat-port", "0" },
             { "--chat-port=70000" }, { "--api-host", "ftp://h" }, { "--web-host", "http://h/path" }, { "--ad-host" } }) {
        SCOPED_TRACE(bad[0]);
        EXPECT_TRUE(ServiceHosts::applyArguments(hosts, bad).isError());
    }
}

} // namespace
} // namespace zelmora
