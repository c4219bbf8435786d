/*
 * Checks the shared application data object: turning profile codes into display text and back,
 * sorting codes into sets, the state tied to a signed-in member, the stored match settings with
 * their migration, and the device id. Four alias names for one fixture class let gtest list the
 * cases as separate suites with the same setup. Lookups work on dictionaries read by
 * reloadResourceData, so a test that changes the resource folder or the language reloads before it
 * looks anything up. Member state follows a fixed order: sign in, prepare files and defaults, then
 * call loadCurrentUserConfig. Resetting the shared instance plays the part of an application
 * restart.
 */
#include "tests/Common/ShareDataFixture.h"

#include "Common/ZelmoraLocalData.h"
#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Keychain.h"
#include "kit/foundation/Paths.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/services/DeviceIdentifier.h"

#include <cstdlib>
#include <thread>

using namespace zelmora;
using zelmora::testing::ShareDataFixture;

namespace {

// Unwraps the result without a check, so the text handed in must be valid JSON, as the literals in
// the tables are.
kit::Value parse(const char* json)
{
    return kit::parseJson(json).value();
}

} // namespace

using CodeLookups = ShareDataFixture;

TEST_F(CodeLookups, displayTextsWithLocationMappingAndMissingValues)
{
    // The value is a kit::Value and not a string, so that rows can also pass a number or null.
    struct Case {
        kit::Value value;
        const char* property;
        const char* expected;
    };
    const Case cases[] = {
        { "11", "100", "Beijing" },
        { "11", "136", "Beijing" }, // Any province code reads the province dictionary.
        { "1105", "101", "Chaoyang" },
        { "1105", "186", "Chaoyang" }, // Any city code reads the city dictionary.
        { "40", "104", "Bachelor's" },
        { "m", "2", "Male" },
        { "77", "104", "" }, // A code the dictionary lacks.
        { "1", "999", "" },  // A property without a dictionary.
        { 40, "104", "" },   // A value that is no text.
        { nullptr, "104", "" },
    };
    for (const auto& c : cases) {
        // Printed as JSON, the text "40" keeps its quotes and the number 40 has none, so the two
        // rows can be told apart in a failure.
        SCOPED_TRACE(kit::toJsonText(c.value) + " in " + c.property);
        EXPECT_EQ(shareData().getUserinfoDesFor(c.value, c.property), c.expected);
    }
    // The quick lookup reads the dictionary stored under the property itself and gives the
    // caller's fallback on a miss. The pair "11" and "136" reads as Beijing in the table above,
    // through the province dictionary, but ends in the fallback here.
    EXPECT_EQ(shareData().quickGetUserinfoDesFor("11", "136", "none"), "none"); // No location mapping.
    EXPECT_EQ(shareData().quickGetUserinfoDesFor(11, "100", "none"), "none");
    EXPECT_EQ(shareData().quickGetUserinfoDesFor("11", "100", "none"), "Beijing");
}

TEST_F(CodeLookups, aMissingBundleDictionaryGivesEveryFallback)
{
    // An existing but empty folder takes the place of the bundle, so the lookup of the dictionary
    // fails while the folder itself is valid.
    auto emptyBundle = platform.root / "empty-bundle";
    ASSERT_FALSE(kit::FileManager::createDirectory(emptyBundle).isError());
    const char* previous = std::getenv("ZELMORA_RESOURCES");
    // Copied into a string before setenv runs, because the pointer from getenv may no longer be
    // valid once the environment changes.
    std::string restore = previous ? previous : "";
    ::setenv("ZELMORA_RESOURCES", emptyBundle.c_str(), 1);
    // Has to run while the variable points at the empty folder. The checks below run after the
    // variable is put back and still find nothing, so they depend on what this call left in the
    // object.
    shareData().reloadResourceData();
    // An empty copy means there was nothing to restore, so the variable is removed. Leaving it set
    // would send later tests in this process to the empty folder.
    restore.empty() ? ::unsetenv("ZELMORA_RESOURCES") : ::setenv("ZELMORA_RESOURCES", restore.c_str(), 1);

    EXPECT_FALSE(shareData().userDictionary().has_value());
    EXPECT_FALSE(shareData().propertyDictionary().has_value());
    EXPECT_EQ(shareData().getUserinfoDesFor("11", "100"), "");
    EXPECT_EQ(shareData().quickGetUserinfoDesFor("11", "100", "fallback"), "fallback");
    EXPECT_EQ(shareData().getUserinfoIndexFor("Beijing", "100", 0), std::nullopt);
    // With its dictionary present, code 40 reads as "Bachelor's". Without it the code cannot be
    // resolved and gets the same text as a value that was never given.
    EXPECT_EQ(shareData().getDesForProperty("104", parse(R"({"104":"40"})")), "Not filled in");
}

// Several codes can carry the same name, so the caller passes which match it wants, counted from 0
// in dictionary order. The property picks the dictionary: 101 and 103 both read the cities, so
// "Suzhou" gives 3205 at index 0 and 3412 at index 1 under either. An index outside the matches, a
// null text or an unknown property gives no value.
TEST_F(CodeLookups, reverseLookupPicksTheMatchAtTheIndex)
{
    struct Case {
        kit::Value text;
        const char* property;
        int index;
        // Optional, since "no match" is reported as the absence of a code and not as an empty one.
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        { "Beijing", "100", 0, "11" },
        { "Suzhou", "101", 0, "3205" }, // Two cities share the name: dictionary order decides.
        { "Suzhou", "103", 1, "3412" },
        { "Suzhou", "101", 2, std::nullopt }, // Index equal to the number of matches.
        { "Suzhou", "101", -1, std::nullopt },
        { "Atlantis", "100", 0, std::nullopt },
        { nullptr, "100", 0, std::nullopt },
        { "Male", "2", 0, "m" },
        { "Male", "998", 0, std::nullopt }, // No such dictionary.
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(kit::toJsonText(c.text) + " in " + c.property + " #" + std::to_string(c.index));
        EXPECT_EQ(shareData().getUserinfoIndexFor(c.text, c.property, c.index), c.expected);
    }
}

TEST_F(CodeLookups, placeNamesFollowTheLanguageAndLookUpsMatchEither)
{
    struct Case {
        const char* language;
        const char* place;
        const char* province;
    };
    const Case cases[] = { { "en", "Beijing Chaoyang", "Beijing" }, { "zh-Hans", "北京朝阳", "北京" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // The preference is written before the reload, so that the lookups of this pass run on
        // dictionaries loaded under this row's language.
        kit::UserDefaults::standard().setObject("AppleLanguages", kit::Value::array({ c.language }));
        shareData().reloadResourceData();
        EXPECT_EQ(shareData().getDesForProperty("100", parse(R"({"100":"11","101":"1105"})")), c.place);
        EXPECT_EQ(shareData().getUserinfoDesFor("11", "185"), c.province);
        EXPECT_EQ((*shareData().userDictionary())["100"]["11"], c.province); // What the pickers list.
        // The dictionary handed out must not show a "zh" entry among the property codes, whichever
        // language is active.
        EXPECT_FALSE(shareData().userDictionary()->contains("zh"));
        // The reverse lookup accepts both spellings in both passes, so a name saved under one
        // language still finds its code after the language changes.
        for (const char* name : { "Beijing", "北京" })
            EXPECT_EQ(shareData().getUserinfoIndexFor(name, "100", 0), "11");
        EXPECT_EQ(shareData().getUserinfoIndexFor("朝阳", "101", 0), "1105"); // Under Beijing and Liaoning.
        EXPECT_EQ(shareData().getUserinfoIndexFor("朝阳", "101", 1), "2113");
        EXPECT_EQ(shareData().getUserinfoIndexFor("Male", "2", 0), "m"); // Other codes have one language.
    }
}

// Describes a property from the member's whole dictionary, since ranges and places need two
// entries: 127 is read with 128, and 100 with 101.
TEST_F(CodeLookups, propertyDescriptionsOfCodedDictionaries)
{
    struct Case {
        const char* property;
        const char* dictionary;
        const char* expected;
    };
    // In a range, "0" or a missing side is open: 0 and 30 give "Any-30 years", and two open sides
    // shrink to a single "Any". What an absent or unknown code reads as depends on the property:
    // 131, 133 and 136 say "Any", while 100, 102, 104, 112 and 113 say "Not filled in". For 112,
    // zero and text that is no number count as not filled in. Numbers are accepted as JSON numbers
    // or as text.
    const Case cases[] = {
        { "127", R"({"127":"0","128":"30"})", "Any-30 years" },
        { "127", R"({"127":"0","128":"0"})", "Any" },
        { "127", R"({"127":"20","128":"30"})", "20 years-30 years" },
        { "127", R"({"127":"25"})", "25 years-Any" }, // A missing side is open, not "(null)".
        { "129", R"({"129":"160","130":"0"})", "160 cm-Any" },
        { "129", R"({"129":160,"130":180})", "160 cm-180 cm" },
        { "100", R"({"100":"11","101":"1105"})", "Beijing Chaoyang" },
        { "185", R"({"185":"44","186":"4403"})", "Guangdong Shenzhen" },
        { "136", R"({})", "Any" },
        { "100", R"({})", "Not filled in" },
        { "102", R"({"102":"77","103":"7701"})", "Not filled in" },
        { "132", R"({"132":"1"})", "Single" },
        { "133", R"({})", "Any" },
        { "131", R"({"131":"9"})", "Any" },
        { "112", R"({"112":"0"})", "Not filled in" },
        { "112", R"({"112":"170"})", "170 cm" },
        { "112", R"({"112":"abc"})", "Not filled in" },
        { "113", R"({"113":55})", "55 kg" },
        { "113", R"({"113":null})", "Not filled in" },
        { "104", R"({"104":"40"})", "Bachelor's" },
        { "104", R"({"104":"77"})", "Not filled in" },
        { "2", R"({"2":"f"})", "Female" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.property) + " " + c.dictionary);
        EXPECT_EQ(shareData().getDesForProperty(c.property, parse(c.dictionary)), c.expected);
    }
}

// The code sets are static functions, so no fixture is needed. The suite has a name of its own
// because gtest does not allow TEST and TEST_F in one suite.
TEST(ShareDataCodeSets, membershipOfTheCodeSets)
{
    struct Case {
        const char* code;
        bool range, location, subLocation, match, value;
    };
    // A range is recognised by its first code: 127 is a range type, while 128, its upper side, is
    // just a match type. The codes 126 and 139 lie next to the match codes 127 and 138 and must
    // stay outside.
    const Case cases[] = {
        { "127", true, false, false, true, false },
        { "128", false, false, false, true, false },
        { "100", false, true, false, false, false },
        { "137", false, false, true, true, false },
        { "138", false, false, false, true, false },
        { "139", false, false, false, false, false },
        { "126", false, false, false, false, false },
        { "186", false, false, true, false, false },
        { "112", false, false, false, false, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(ShareData::isRangeType(c.code), c.range);
        EXPECT_EQ(ShareData::isLocationType(c.code), c.location);
        EXPECT_EQ(ShareData::isSubLocationType(c.code), c.subLocation);
        // The combined check has no column of its own, because it has to equal the union of the
        // two location sets.
        EXPECT_EQ(ShareData::isAnyLocationType(c.code), c.location || c.subLocation);
        EXPECT_EQ(ShareData::isMatchType(c.code), c.match);
        EXPECT_EQ(ShareData::isValueType(c.code), c.value);
    }
}

using SignedInState = ShareDataFixture;

TEST_F(SignedInState, visitorsMayOnlySearchAndSeeTheWelcomePage)
{
    for (uint32_t code : { 0u, 2u, 4u, 9u, 10u, 701u }) {
        SCOPED_TRACE(code);
        // Of these six codes, 2 and 10 are open while nobody is signed in.
        EXPECT_EQ(shareData().canUseTheModel(code), code == 2 || code == 10);
    }
    // The same six codes follow once more, so the four refused above are shown to open through the
    // sign-in alone.
    signIn(1234);
    for (uint32_t code : { 0u, 2u, 4u, 9u, 10u, 701u })
        EXPECT_TRUE(shareData().canUseTheModel(code));
}

TEST_F(SignedInState, stampPromptOnlyForSignedInMembersWithoutStampServices)
{
    EXPECT_FALSE(shareData().isNeedCheckAttachStampInfo()); // Nobody signed in.
    // The member object is kept so that its services can be changed in place. The prompt follows
    // each change without another sign-in.
    auto member = signIn(1234);
    EXPECT_TRUE(shareData().isNeedCheckAttachStampInfo());
    for (int service : { 40, 85, 41 }) {
        SCOPED_TRACE(service);
        // The service stands second, behind 3, so the check has to go through the whole list and
        // not just its first entry.
        member->arrayService = kit::Value::array({ 3, service });
        EXPECT_FALSE(shareData().isNeedCheckAttachStampInfo());
    }
    // 42 lies right after 41 and must not silence the prompt, which fails a check that treats
    // everything from 40 up as a stamp service.
    member->arrayService = kit::Value::array({ 3, 42 });
    EXPECT_TRUE(shareData().isNeedCheckAttachStampInfo());
    shareData().doNotNotifyTodayForAttachStamp();
    EXPECT_FALSE(shareData().isNeedCheckAttachStampInfo());
    // The prompt comes back here, although it stays off when nobody is signed in. So this call
    // drops the "not today" choice but leaves the member signed in.
    shareData().clearCurrentUserConfig(); // Lasts until sign-out.
    EXPECT_TRUE(shareData().isNeedCheckAttachStampInfo());
}

TEST_F(SignedInState, greetedMembersAreForgottenAtSignOutAndStartEmptyAtSignIn)
{
    signIn(1234);
    shareData().loadCurrentUserConfig();
    EXPECT_FALSE(shareData().isFateUsers(77));
    shareData().addFateUser(77);
    EXPECT_TRUE(shareData().isFateUsers(77));

    shareData().clearCurrentUserConfig();
    EXPECT_FALSE(shareData().isFateUsers(77));
    // After clearing there is no content at all, which differs from the empty text that a first
    // sign-in gets.
    EXPECT_FALSE(shareData().getMatchSettingContent().has_value());
    shareData().addFateUser(88); // Greeted while signed out.

    // The same member id on purpose: if 77 had been stored for this member, it would come back
    // now. The missing 88 shows that loading starts from an empty set and does not add to what is
    // in memory.
    signIn(1234);
    shareData().loadCurrentUserConfig();
    EXPECT_FALSE(shareData().isFateUsers(88));
    EXPECT_FALSE(shareData().isFateUsers(77));
}

TEST_F(SignedInState, splashSeasonRunsFromTheNinthToTheTwentyFourthOfFebruary)
{
    struct Case {
        int month, day;
        bool expected;
    };
    // Both ends count: the 9th and the 24th are inside, the 8th and the 25th outside. The 14th of
    // January and of March prove that the month is checked as well as the day.
    const Case cases[] = { { 2, 8, false }, { 2, 9, true }, { 2, 14, true }, { 2, 24, true }, { 2, 25, false },
        { 3, 14, false }, { 1, 14, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.month) + "-" + std::to_string(c.day));
        // Half past midnight exposes a day taken in UTC: in a zone eight hours ahead, 9 February
        // 00:30 is still 8 February 16:30 in UTC and would give false.
        setNow(2026, c.month, c.day, 0, 30); // Just after local midnight: the process zone decides the day.
        EXPECT_EQ(shareData().isNeedSplashScreen(), c.expected);
    }
}

TEST_F(SignedInState, silentDateComesFromTheMembersSettingsArchive)
{
    signIn(1234);
    EXPECT_FALSE(shareData().getSlientDateForAttachStampOnFate().has_value());
    ASSERT_FALSE(kit::Archive::write(ZelmoraLocalData::userConfigArchivePath(),
        parse(R"({"push_on":true,"SilentForAttachStampOnFate":"2026-03-14"})")).isError());
    // No reload stands between writing the archive and this read, so the getter must not hold on
    // to its earlier empty answer. The date comes back as the stored text, not parsed.
    EXPECT_EQ(shareData().getSlientDateForAttachStampOnFate(), kit::Value("2026-03-14"));
}

using MatchSettings = ShareDataFixture;

TEST_F(MatchSettings, creationAndMigrationOfFateSet)
{
    // The optional fields keep "not there" apart from "there but empty or false", since the
    // migration treats the two differently.
    struct Case {
        const char* name;
        std::optional<const char*> existing;     // fateSet.dat before sign-in.
        std::optional<const char*> legacy;       // Documents/Match_<uid> before sign-in.
        std::optional<bool> legacySwitch;        // User default SystemSetting<uid>.
        bool expectedSwitch;
        std::optional<std::string> expectedContent;
    };
    // With nothing stored, the switch starts on and the text is empty. A legacy file replaces both
    // fields of an existing archive: "newer" wins over "old". If the legacy switch was never
    // saved, it migrates as off, not as the first sign-in's on. An archive without CustomSetting
    // gives no content instead of an empty text.
    const Case cases[] = {
        { "first sign-in", std::nullopt, std::nullopt, std::nullopt, true, "" },
        { "existing file kept", R"({"SystemSetting":false,"CustomSetting":"age 25-30"})", std::nullopt, std::nullopt,
            false, "age 25-30" },
        { "legacy migrated", std::nullopt, "height 170+", false, false, "height 170+" },
        { "legacy wins over file", R"({"SystemSetting":true,"CustomSetting":"old"})", "newer", true, true, "newer" },
        { "legacy without switch", std::nullopt, "x", std::nullopt, false, "x" },
        { "file without custom text", R"({"SystemSetting":true})", std::nullopt, std::nullopt, true, std::nullopt },
    };
    uint32_t uid = 500;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The legacy file name and the user default key both contain the uid, so a new id for each
        // row, starting at 501, keeps one row's leftovers out of the next.
        signIn(++uid);
        auto fateSet = ZelmoraLocalData::matchSettingPath();
        auto legacy = kit::Paths::documents() / ("Match_" + std::to_string(uid));
        if (c.existing) {
            ASSERT_FALSE(kit::Archive::write(fateSet, parse(*c.existing)).isError());
        }
        // The legacy file is plain text and no archive: its whole content becomes the custom
        // setting.
        if (c.legacy) {
            ASSERT_FALSE(kit::FileManager::writeFileAtomically(legacy, *c.legacy).isError());
        }
        if (c.legacySwitch)
            kit::UserDefaults::standard().setBool("SystemSetting" + std::to_string(uid), *c.legacySwitch);

        // Creation and migration happen in this call, so the files and the default must be in
        // place before it.
        shareData().loadCurrentUserConfig();

        EXPECT_EQ(shareData().getMatchSetting(), c.expectedSwitch);
        EXPECT_EQ(shareData().getMatchSettingContent(), c.expectedContent);
        // Holds for each row: the legacy file was either never there or is removed once its
        // content has moved.
        EXPECT_FALSE(kit::FileManager::fileExists(legacy));
        // Read from disk past the shared object, which proves that the settings were saved and not
        // just held in memory. Even the first sign-in has to leave an archive behind.
        auto stored = kit::Archive::read(fateSet);
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ((*stored)["SystemSetting"], c.expectedSwitch);
    }
}

TEST_F(MatchSettings, aFailedMigrationKeepsTheLegacyFileForTheNextSignIn)
{
    signIn(600);
    auto fateSet = ZelmoraLocalData::matchSettingPath();
    auto legacy = kit::Paths::documents() / "Match_600";
    ASSERT_FALSE(kit::FileManager::writeFileAtomically(legacy, "custom").isError());
    // A directory in the place of the archive makes the write fail.
    ASSERT_FALSE(kit::FileManager::createDirectory(fateSet).isError()); // Nothing can be written there.

    shareData().loadCurrentUserConfig();
    // The legacy file holds the one copy of the member's text, so it may go away no sooner than
    // the new archive has been written.
    EXPECT_TRUE(kit::FileManager::fileExists(legacy));

    // With the obstacle gone, a second load repeats the migration from the kept file and then
    // removes it.
    ASSERT_FALSE(kit::FileManager::removeItem(fateSet).isError());
    shareData().loadCurrentUserConfig();
    EXPECT_FALSE(kit::FileManager::fileExists(legacy));
    EXPECT_EQ(shareData().getMatchSettingContent(), "custom");
}

using DeviceIdentity = ShareDataFixture;

TEST_F(DeviceIdentity, deviceIdIsMadeOnceAndThenComesFromTheKeychain)
{
    std::string first = shareData().deviceID();
    EXPECT_EQ(first, kit::services::DeviceIdentifier::sharedIdentifier());
    EXPECT_EQ(shareData().deviceMAC(), kit::services::DeviceIdentifier::macBasedIdentifier());
    EXPECT_EQ(shareData().deviceMAC().size(), 32u);

    // The shared source would now give another id; the keychain item keeps the first one.
    ASSERT_FALSE(kit::FileManager::removeItem(kit::services::DeviceIdentifier::storagePath()).isError());
    // Drops whatever the old instance held in memory, so the id read next has to come from
    // storage.
    ShareData::resetSharedInstance(); // A new run of the application.
    EXPECT_EQ(shareData().deviceID(), first);
    // Despite its name, this call returns the stored id while the keychain item exists.
    EXPECT_EQ(shareData().createDeviceID(), first);
    // Proves that the shared source really changed. Without this check the two above would also
    // pass if the id were simply read from that source again.
    EXPECT_NE(kit::services::DeviceIdentifier::sharedIdentifier(), first);

    ASSERT_FALSE(kit::Keychain::shared().remove("zelmora.deviceid", "").isError());
    ShareData::resetSharedInstance(); // Only a lost keychain item makes a new id.
    EXPECT_EQ(shareData().deviceID(), kit::services::DeviceIdentifier::sharedIdentifier());
}

TEST_F(DeviceIdentity, creationIsSafeFromSeveralThreads)
{
    // The fixture may already have touched the instance. Without this reset the threads would find
    // it ready and no creation would be tested.
    ShareData::resetSharedInstance();
    // One slot per thread in a vector that never grows, so the threads write to separate elements
    // and need no lock.
    std::vector<ShareData*> seen(8, nullptr);
    std::vector<std::thread> threads;
    // The index is captured by value, because the loop changes it while the threads already run.
    for (size_t i = 0; i < seen.size(); ++i)
        threads.emplace_back([&seen, i] { seen[i] = &ShareData::sharedInstance(); });
    // All threads must end before the slots are read. A std::thread destroyed while still joinable
    // would also terminate the process.
    for (auto& thread : threads)
        thread.join();
    for (ShareData* instance : seen)
        EXPECT_EQ(instance, &ShareData::sharedInstance());
}
