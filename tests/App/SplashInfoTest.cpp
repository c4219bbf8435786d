/*
 * Checks how SplashInfo reads a splash description: whether it shows at a given moment, how long
 * it animates, which of its images are at hand, and where it is stored. The first two tests pass
 * values straight in. The other two work on files, so they fill the image cache or call write
 * before they read, and signIn decides which member's folder is used.
 */
#include "App/SplashInfo.h"
#include "tests/App/AssistTestSupport.h"

#include "kit/foundation/FileManager.h"
#include "kit/foundation/Paths.h"

namespace zelmora::testing {
namespace {

class SplashInfoTest : public AssistTest {
protected:
    // Builds the moment in the process's time zone. The UTC remarks in the cases below hold for a
    // zone eight hours ahead of UTC.
    kit::Date localTime(int year, int month, int day, int hour, int minute = 0, int second = 0)
    {
        return *kit::TimeZone::process().date({ year, month, day, hour, minute, second });
    }

    // Writes under a ready-made name instead of asking the cache for one, so a change in the
    // naming makes the image test fail. A failed ASSERT leaves this helper, not the calling test.
    static void cache(const std::string& digestName, const std::string& bytes)
    {
        auto folder = kit::Paths::caches() / "ImageCache";
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(folder / digestName, bytes).isError());
    }
};

TEST_F(SplashInfoTest, theWindowRunsFromLocalMidnightOfBeginToLocalMidnightOfEnd)
{
    kit::Value info { { "begin", "2026-03-01" }, { "end", "2026-03-03" } };
    struct Case {
        kit::Date when;
        bool shows;
    };
    // Begin is included and end is not: 1 to 3 March shows on the 1st and 2nd.
    const Case cases[] = {
        { localTime(2026, 2, 28, 23, 59, 59), false },
        { localTime(2026, 3, 1, 0, 0, 0), true },   // 2026-02-28 16:00 UTC: the device's day counts.
        { localTime(2026, 3, 2, 23, 59, 59), true },
        { localTime(2026, 3, 3, 0, 0, 0), false },
        { localTime(2026, 3, 3, 7, 59, 59), false }, // Still 2 March in UTC.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.when.timeIntervalSince1970());
        EXPECT_EQ(SplashInfo::isShowingAt(info, c.when), c.shows);
    }
    auto march5 = localTime(2026, 3, 5, 12);
    // A missing or unreadable bound is open. Month 13, "soon" and the number 20260301 are all
    // passed over; read as a date, that last one would have closed the splash by 5 March.
    EXPECT_TRUE(SplashInfo::isShowingAt({ { "begin", "2026-03-01" } }, march5));
    EXPECT_FALSE(SplashInfo::isShowingAt({ { "end", "2026-03-05" } }, march5));
    EXPECT_TRUE(SplashInfo::isShowingAt({ { "begin", "2026-13-01" }, { "end", "soon" } }, march5));
    EXPECT_TRUE(SplashInfo::isShowingAt({ { "end", 20260301 } }, march5));
}

TEST_F(SplashInfoTest, theAnimationLastsAtMostFiveSeconds)
{
    struct Case {
        kit::Value info;
        double seconds;
    };
    // Long durations are cut to 5 seconds; a missing, zero or negative one becomes 0.2. A number
    // given as text is read too.
    const Case cases[] = {
        { { { "duration", 8 } }, 5.0 },
        { kit::Value::object(), 0.2 },
        { { { "duration", 3.5 } }, 3.5 },
        { { { "duration", "2" } }, 2.0 },
        { { { "duration", -1 } }, 0.2 },
        { { { "duration", 0 } }, 0.2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kit::toJsonText(c.info));
        EXPECT_DOUBLE_EQ(SplashInfo::animationDuration(c.info), c.seconds);
    }
}

TEST_F(SplashInfoTest, onlyImagesAlreadyInTheCacheAreShownInTheirOrder)
{
    // The names stand for the URL's path alone, so neither the host nor `?v=1` keeps b.png from
    // being found.
    cache("5880e224c785bc4d5d930e72ae83edb2", pngBytes(10)); // "/img/b.png"
    cache("25bd51308261cfcaf1c6dbbef6f92e18", "<html>no image</html>"); // "/img/c.png"
    cache("5f811b72fd826e253994e178ef09c18d", pngBytes(30)); // "/img/a.png", listed last
    kit::Value info { { "images",
        kit::Value::array({ "http://cdn.example/img/b.png?v=1", "http://other.example/img/c.png", 7,
            "http://cdn.example/img/missing.png", "http://cdn.example/img/a.png" }) } };

    auto images = SplashInfo::cachedImages(info);

    // Of five entries two remain: c.png is cached but is no image, 7 is no text, and missing.png
    // has no file. The first colour channel carries the number given to pngBytes and so tells the
    // pictures apart.
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[0]->pixelAt(0, 0)[0], 10);
    EXPECT_EQ(images[1]->pixelAt(0, 0)[0], 30);
    // A single text in place of the list yields nothing, although a.png is cached.
    EXPECT_TRUE(SplashInfo::cachedImages({ { "images", "http://cdn.example/img/a.png" } }).empty());
}

TEST_F(SplashInfoTest, isKeptInTheFolderOfTheMemberCurrentWhenWrittenOrRead)
{
    kit::Value reply { { "retcode", 1 }, { "images", kit::Value::array({ "http://cdn.example/img/a.png" }) } };
    ASSERT_FALSE(SplashInfo::write(reply).isError());
    EXPECT_TRUE(kit::FileManager::fileExists(kit::Paths::documents() / "0" / "splash.dat"));
    signIn(77);
    // Member 77 has no file yet, and the one written before sign-in, in folder 0, is not used
    // instead.
    EXPECT_FALSE(SplashInfo::read());
    ASSERT_FALSE(SplashInfo::write(reply).isError());
    EXPECT_EQ(SplashInfo::read(), reply);
    // A reply that cannot be stored leaves the previous file.
    EXPECT_TRUE(SplashInfo::write({ { "retcode", 1 }, { "end", nullptr } }).isError());
    EXPECT_EQ(SplashInfo::read(), reply);
    SplashInfo::remove();
    EXPECT_FALSE(SplashInfo::read());
}

} // namespace
} // namespace zelmora::testing
