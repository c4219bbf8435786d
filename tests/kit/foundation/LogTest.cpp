/*
 * Checks that secret values become *** both in kit::log::redact and on the way from a log call to
 * the sink.
 */
#include "kit/foundation/Log.h"

#include <gtest/gtest.h>

TEST(Log, secretsAreRedactedInUrlsBodiesAndJson)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Only whole key names count, so mytoken and tokens keep their values. A hidden value ends at
    // &, a space or the closing quote, and the text after it survives.
    const Case cases[] = {
        { "GET /a.php?uid=5&token=abc123&x=1", "GET /a.php?uid=5&token=***&x=1" },
        { "name=me&password=secret&md5pass=0a1b", "name=me&password=***&md5pass=***" },
        { "hash=ff00 done", "hash=*** done" },
        { R"({"token":"t0k","uid":3})", R"({"token":"***","uid":3})" },
        { "mytoken=keep&tokens=keep", "mytoken=keep&tokens=keep" },
        { "no secrets here", "no secrets here" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(kit::log::redact(c.text), c.expected);
    }
}

TEST(Log, linesPassThroughTheRedactingSink)
{
    std::vector<std::string> lines;
    kit::log::setSink([&](kit::log::Level, std::string_view line) { lines.emplace_back(line); });
    kit::log::warning("sent token=abc");
    kit::log::debug("below the level");
    // The sink refers to the local vector and must not outlive it. The debug line is missing below
    // because the level in force is above Debug.
    kit::log::resetSink();
    EXPECT_EQ(lines, std::vector<std::string> { "sent token=***" });
}
