/*
 * Checks a key-value store that answers from memory at once and writes its file later, when a
 * burst of changes ends, on synchronize() or as the process exits. Tests read the file directly to
 * see what has been written, and call resetStandard() to stand in for the next launch, which loads
 * the store from the file again. Time passes only when a test advances the main run loop, so the
 * moment of each write is under its control. Child processes cover the ways a process can end.
 */
#include "kit/foundation/UserDefaults.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Localized.h"
#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

using kit::UserDefaults;
using kit::Value;

namespace {

struct UserDefaultsTest : ::testing::Test {
    kit::testing::PlatformReset platform;
    // Taken after the platform is reset, since members are initialised in order of declaration.
    // Tests go on using this reference after resetStandard(), so the reset must reload the same
    // object and not replace it.
    UserDefaults& defaults = UserDefaults::standard();
};

} // namespace

TEST_F(UserDefaultsTest, everyChangeIsOnDiskForTheNextProcess)
{
    defaults.setBool("autoLogin", true);
    defaults.setInteger("lastVersion", 320);
    defaults.setDouble("volume", 0.5);
    defaults.setString("pushToken", "ab12");
    defaults.setObject("orders", Value::array({ "p1", Value { { "id", 7 } } }));
    defaults.setString("gone", "x");
    defaults.removeObjectForKey("gone");

    // Changes still waiting for their burst must be saved by the reset before it reloads, or the
    // reads below would find nothing.
    UserDefaults::resetStandard(); // No synchronize(): a process may end without one.
    EXPECT_TRUE(defaults.boolForKey("autoLogin"));
    EXPECT_EQ(defaults.integerForKey("lastVersion"), 320);
    EXPECT_DOUBLE_EQ(defaults.doubleForKey("volume"), 0.5);
    EXPECT_EQ(defaults.stringForKey("pushToken"), "ab12");
    EXPECT_EQ(defaults.objectForKey("orders"), Value::array({ "p1", Value { { "id", 7 } } }));
    EXPECT_TRUE(defaults.objectForKey("gone").is_null());
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_TRUE(kit::Archive::read(UserDefaults::storePath())->is_object());
}

// Each change once rewrote and flushed the whole file: an emoticon list recorded after each of 200
// archives held the main thread for seconds at launch.
TEST_F(UserDefaultsTest, aBurstOfChangesIsWrittenOnceWhenTheBurstEnds)
{
    const auto path = UserDefaults::storePath();
    defaults.setString("sound", "1");
    EXPECT_EQ(defaults.stringForKey("sound"), "1");
    EXPECT_FALSE(kit::Archive::read(path)) << "written with the burst, not at each change";
    // Moves the run loop past the burst delay, which lets the pending write run.
    kit::RunLoop::main().advance(UserDefaults::kBurstSeconds);
    EXPECT_EQ(kit::Archive::read(path), Value({ { "sound", "1" } }));

    Value packs = Value::array();
    for (int pack = 0; pack < 200; ++pack) {
        // The array grows by one each round and is stored whole under one key, so each change
        // replaces the one before.
        packs.push_back(Value { { "empackId", std::to_string(pack) } });
        defaults.setObject("eminfo", packs);
        EXPECT_EQ(defaults.objectForKey("eminfo").size(), packs.size()) << "current in memory at once";
    }
    // The loop has not advanced since the first write, so after 200 changes the file still holds
    // only that write.
    EXPECT_EQ(kit::Archive::read(path), Value({ { "sound", "1" } }));
    kit::RunLoop::main().advance(UserDefaults::kBurstSeconds);
    EXPECT_EQ(kit::Archive::read(path), Value({ { "sound", "1" }, { "eminfo", packs } }));
}

// The platform's synchronize() writes before it answers: what a caller synchronized (sign-in
// options, a location fix) is on the disk even when the process dies the next moment.
TEST_F(UserDefaultsTest, synchronizeWritesAtOnceSoAProcessEndedRightAfterKeepsTheChange)
{
    EXPECT_TRUE(defaults.synchronize()) << "nothing to write";
    // The statement runs in a child process, so the change never reaches this process's memory.
    // The file is the only way it can come back, which is why the check below reads the archive
    // and not the defaults.
    EXPECT_EXIT(
        {
            defaults.setBool("AutoLogin", true);
            bool written = defaults.synchronize();
            _exit(written ? 0 : 1); // No exit handlers, no burst: as a crash would end it.
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EQ(kit::Archive::read(UserDefaults::storePath()), Value({ { "AutoLogin", true } }));
}

TEST_F(UserDefaultsTest, aFailedWriteIsReportedAndTriedAgain)
{
    const auto path = UserDefaults::storePath();
    std::filesystem::create_directories(path / "in-the-way"); // A folder where the file belongs.
    defaults.setBool("vibrate", true);
    EXPECT_FALSE(defaults.synchronize());
    // A failed write must leave the change marked as unsaved. Otherwise this second call would
    // find nothing to write and answer true, as it does for an untouched store.
    EXPECT_FALSE(defaults.synchronize()) << "still unsaved";
    std::filesystem::remove_all(path);
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(kit::Archive::read(path), Value({ { "vibrate", true } }));

    std::filesystem::remove_all(path);
    std::filesystem::create_directories(path / "in-the-way");
    // The value differs from the one saved above, so the last check cannot pass on old data.
    defaults.setBool("vibrate", false);
    kit::RunLoop::main().advance(UserDefaults::kBurstSeconds); // The burst's write fails too.
    std::filesystem::remove_all(path);
    // The burst has already had its turn and failed, so this write happens only if that failure
    // kept the change pending.
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(kit::Archive::read(path), Value({ { "vibrate", false } }));
}

TEST_F(UserDefaultsTest, whatIsUnsavedIsWrittenWhenTheProcessEnds)
{
    // std::quick_exit() skips the handlers registered with std::atexit() and runs those of
    // std::at_quick_exit(), so saving has to work on both paths.
    for (bool quick : { false, true }) {
        // Each round has its own key, so the second cannot pass on what the first one wrote.
        const std::string key = quick ? "quick_exit" : "exit";
        SCOPED_TRACE(key);
        EXPECT_EXIT(
            {
                defaults.setString(key, "1");
                quick ? std::quick_exit(0) : std::exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        // A missing file becomes an empty object, so the check fails with "" against "1" instead
        // of reading an empty optional.
        EXPECT_EQ(kit::Archive::read(UserDefaults::storePath()).value_or(Value::object()).value(key, ""), "1");
    }
}

TEST_F(UserDefaultsTest, readsConvertLikeThePlatform)
{
    struct Case {
        const char* json;
        bool asBool;
        int asInteger;
        double asDouble;
        std::optional<std::string> asString;
    };
    // Strings convert by their leading number after any spaces, so " 12abc" gives 12, and "YES" is
    // true as a bool but 0 as a number. 3.7 is cut to 3, not rounded. Arrays and objects give
    // false, zero and no string.
    const Case cases[] = {
        { R"("1")", true, 1, 1.0, "1" },
        { R"("YES")", true, 0, 0.0, "YES" },
        { R"(" 12abc")", true, 12, 12.0, " 12abc" },
        { R"("no")", false, 0, 0.0, "no" },
        { "3.7", true, 3, 3.7, "3.7" },
        { "0", false, 0, 0.0, "0" },
        { "true", true, 1, 1.0, "1" },
        { "[1]", false, 0, 0.0, std::nullopt },
        { R"({"a":1})", false, 0, 0.0, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        defaults.setObject("key", *kit::parseJson(c.json));
        EXPECT_EQ(defaults.boolForKey("key"), c.asBool);
        EXPECT_EQ(defaults.integerForKey("key"), c.asInteger);
        EXPECT_DOUBLE_EQ(defaults.doubleForKey("key"), c.asDouble);
        EXPECT_EQ(defaults.stringForKey("key"), c.asString);
    }
    EXPECT_FALSE(defaults.boolForKey("absent"));
    EXPECT_EQ(defaults.integerForKey("absent"), 0);
    EXPECT_FALSE(defaults.stringForKey("absent"));
}

TEST_F(UserDefaultsTest, nullsRemoveOrAreRefused)
{
    defaults.setString("sound", "1");
    // The whole value is refused because of the null inside it, and the earlier "1" stays. A null
    // given as the value itself, as below, removes the key.
    defaults.setObject("sound", Value { { "nested", nullptr } }); // A property list holds no null.
    EXPECT_EQ(defaults.stringForKey("sound"), "1");
    defaults.setObject("sound", nullptr);
    UserDefaults::resetStandard();
    EXPECT_TRUE(defaults.objectForKey("sound").is_null());
}

TEST_F(UserDefaultsTest, aDamagedFileReadsAsEmptyAndIsReplacedOnTheNextChange)
{
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(UserDefaults::storePath(), "{broken").isError());
    // Nothing is unsaved at this point, so the reset loads the damaged file and does not write
    // over it.
    UserDefaults::resetStandard();
    EXPECT_TRUE(defaults.objectForKey("anything").is_null());
    defaults.setBool("vibrate", true);
    UserDefaults::resetStandard();
    EXPECT_TRUE(defaults.boolForKey("vibrate"));
}

TEST_F(UserDefaultsTest, nullsInTheFileAreDroppedAtLoadSoLaterChangesAreSaved)
{
    // A stored null once made every later save fail, so each launch lost its settings changes.
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(UserDefaults::storePath(),
        R"({"eminfo":[{"empackId":"3","empackver":null}],"shareloc":null,"sound":"1"})").isError());
    std::vector<std::string> warnings;
    // Set before the reset so that the warning from loading is caught. The sink holds a reference
    // to the local list, so it must be removed before the test returns.
    kit::log::setSink([&](kit::log::Level, std::string_view line) { warnings.emplace_back(line); });
    UserDefaults::resetStandard();
    defaults.setBool("vibrate", true);
    defaults.setString("sound", "0");
    kit::log::resetSink();

    // One warning covers the whole load: the null inside the array element and the one at the top
    // level make the 2 it reports. A further line from the later changes would fail this as well.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("dropped 2 null"), std::string::npos);
    UserDefaults::resetStandard();
    EXPECT_TRUE(defaults.boolForKey("vibrate"));
    EXPECT_EQ(defaults.stringForKey("sound"), "0");
    // Only the null member goes; the element around it and its other member are kept.
    EXPECT_EQ(defaults.objectForKey("eminfo"), Value::parse(R"([{"empackId":"3"}])"));
    EXPECT_FALSE(kit::Archive::containsNull(*kit::Archive::read(UserDefaults::storePath())));
}

TEST_F(UserDefaultsTest, languagesFallBackToThePreferredOnes)
{
    // Nothing is stored under this key yet, so the answer comes from the preferred languages. Once
    // a value is set, the stored one wins.
    EXPECT_EQ(defaults.objectForKey("AppleLanguages"), Value(kit::preferredLanguages()));
    defaults.setObject("AppleLanguages", Value::array({ "fr" }));
    EXPECT_EQ(defaults.objectForKey("AppleLanguages"), Value::array({ "fr" }));
}
