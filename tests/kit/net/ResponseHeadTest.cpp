/*
 * Feeds raw lines to the reply-head parser and checks the status code, the point where the head
 * ends, and the fields that a UrlResponse derives from the collected headers.
 */
#include "kit/net/ResponseHead.h"
#include "kit/net/UrlResponse.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kit::ResponseHead;

TEST(ResponseHeadTest, aStatusLineHoldsAThreeDigitCode)
{
    struct Case {
        const char* line;
        int status;
    };
    // Zero stands for a line without a usable code. Three digits are not enough: 099 gives zero
    // too.
    const Case cases[] = {
        { "HTTP/1.1 200 OK", 200 },
        { "HTTP/2 204", 204 },
        { "HTTP/1.0 404 Not Found\r\n", 404 },
        { "HTTP/1.1 100 Continue", 100 },
        { "HTTP/1.1 -12 Negative", 0 },
        { "HTTP/1.1 2000 Long", 0 },
        { "HTTP/1.1 20 Short", 0 },
        { "HTTP/1.1 099 Low", 0 },
        { "HTTP/1.1", 0 },
        { "Location: HTTP/1.1 200", 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(ResponseHead::statusOfLine(c.line), c.status);
    }
}

TEST(ResponseHeadTest, anInterimReplyGivesWayToTheFinalOne)
{
    ResponseHead head;
    std::vector<bool> ended;
    for (const char* line : { "HTTP/1.1 100 Continue\r\n", "X-Interim: 1\r\n", "\r\n", "HTTP/1.1 200 OK\r\n",
             "Content-Type:  Text/HTML; charset=\"UTF-8\"  \r\n", "no colon\r\n", "Content-Length: -7\r\n", "\r\n" })
        ended.push_back(head.readLine(line));
    // The blank line after the 100 does not end the head; only the one after the 200 does.
    EXPECT_EQ(ended, (std::vector<bool> { false, false, false, false, false, false, false, true }));
    auto response = kit::UrlResponse::fromHeaders(std::nullopt, head.status(), head.takeHeaders());
    EXPECT_EQ(response.statusCode, 200);
    // The interim reply's header and the line without a colon are gone. Values lose their outer
    // spaces but keep their case; lower-casing happens only in the derived fields below.
    EXPECT_EQ(response.headers,
        (kit::HttpHeaders { { "Content-Type", "Text/HTML; charset=\"UTF-8\"" }, { "Content-Length", "-7" } }));
    EXPECT_EQ(response.mimeType, "text/html");
    EXPECT_EQ(response.textEncodingName, "utf-8");
    EXPECT_EQ(response.expectedContentLength, -1) << "a negative length is none";
}
