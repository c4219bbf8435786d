#include "kit/net/HttpHeaders.h"

#include <gtest/gtest.h>

#include <string>

// Names match whatever the case of their letters, and only of their letters: the pairs of other
// characters that differ in the same bit as a letter's cases ("@" and "`", "[" and "{") stay apart.
TEST(HttpHeaders, namesMatchWithoutRegardToTheCaseOfLettersOnly)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        { "Content-Type", "content-type", true },
        { "CONTENT-LENGTH", "Content-Length", true },
        { "Set-Cookie", "Set-Cookie", true },
        { "X-Az", "x-aZ", true },
        { "", "", true },
        { "Content-Type", "Content-Typf", false },
        { "Content-Type", "Content-Typ", false },
        { "X-@", "X-`", false },
        { "X-[", "X-{", false },
        { "X-]", "X-}", false },
        { "X-^", "X-~", false },
        { "X-\x01", "X-!", false },
        { "X-\xc1", "X-\xe1", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(kit::HttpHeaders::namesEqual(c.a, c.b), c.equal);
        EXPECT_EQ(kit::HttpHeaders::namesEqual(c.b, c.a), c.equal);
        kit::HttpHeaders headers { { c.a, "1" } };
        EXPECT_EQ(headers.value(c.b).has_value(), c.equal);
    }
}
