/*
 * Covers the .strings parser, the lookup that merges .strings files into tables, and the choice of
 * language from LANG. Parser tests call kit::parseStrings directly, while LocalizedTest writes
 * small files into a temporary resources folder and looks keys up through kit::localized. The
 * shipped tables are then checked for parse errors, duplicate keys and Chinese keys without an
 * English counterpart. LANG and ZELMORA_RESOURCES belong to the whole process, so tests that
 * change them put them back.
 */
#include "kit/foundation/Localized.h"

#include "kit/foundation/Bundle.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Log.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace fs = std::filesystem;

namespace {

using Entries = std::vector<std::pair<std::string, std::string>>;

// A bundle of our own: ZELMORA_RESOURCES points at a temporary folder for the test's duration.
struct LocalizedTest : ::testing::Test {
    // Must stay ahead of resources, whose initialiser reads platform.root.
    kit::testing::PlatformReset platform;
    fs::path resources = platform.root / "resources";
    // Unset and empty are both kept as an empty text, and the destructor turns that back into an
    // unset variable.
    std::string oldResources = std::getenv("ZELMORA_RESOURCES") ? std::getenv("ZELMORA_RESOURCES") : "";
    std::string oldLang = std::getenv("LANG") ? std::getenv("LANG") : "";
    std::vector<std::string> logged;

    LocalizedTest()
    {
        ::setenv("ZELMORA_RESOURCES", resources.c_str(), 1);
        kit::log::setSink([this](kit::log::Level, std::string_view line) { logged.emplace_back(line); });
    }
    // The environment is restored before the reload, so later tests get the regular tables instead
    // of those of the temporary folder. The sink is reset because it captures this fixture.
    ~LocalizedTest() override
    {
        oldResources.empty() ? ::unsetenv("ZELMORA_RESOURCES") : ::setenv("ZELMORA_RESOURCES", oldResources.c_str(), 1);
        oldLang.empty() ? ::unsetenv("LANG") : ::setenv("LANG", oldLang.c_str(), 1);
        kit::log::resetSink();
        kit::reloadLocalizedStrings();
    }
    // Write the files before the first lookup of a test. ASSERT_FALSE needs a void function, and a
    // failure leaves only this helper.
    void writeStrings(const char* name, const char* text, const char* folder = "en.lproj")
    {
        ASSERT_FALSE(kit::FileManager::writeFileAtomically(resources / folder / name, text).isError());
    }
};

} // namespace

TEST(Strings, parsesThePlatformSyntax)
{
    struct Case {
        const char* text;
        Entries expected;
    };
    // A pair inside a comment is skipped. Raw literals pass the escapes on to the parser, so \\n
    // yields a backslash and an n, while \n yields a line break. \U takes four hex digits as one
    // UTF-16 unit, and a surrogate pair joins into one character: D83D DE00 is 0x10000 + (0x3D <<
    // 10) + 0x200 = 0x1F600.
    const Case cases[] = {
        { R"("a" = "b";)", { { "a", "b" } } },
        { "/* header\n \"x\" = \"y\"; */\n\"a\"=\"b\"; // tail\n\"c\" = \"d\";", { { "a", "b" }, { "c", "d" } } },
        { R"("q" = "say \"hi\"\\n\n\tend";)", { { "q", "say \"hi\"\\n\n\tend" } } },
        { R"("u" = "\U4E2D\U6587 \UD83D\UDE00";)", { { "u", "\u4e2d\u6587 \U0001F600" } } },
        { R"("fmt" = "%d%@ km";)", { { "fmt", "%d%@ km" } } },
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = kit::parseStrings(c.text);
        ASSERT_FALSE(parsed.isError()) << parsed.error().message;
        EXPECT_EQ(parsed.value(), c.expected);
    }
}

TEST(Strings, errorsNameTheLine)
{
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        { "\"a\" = \"b\";\n\"c\" = \"d\"\n\"e\" = \"f\";", "line 3: expected ';'" },
        { "\"a\" \"b\";", "line 1: expected '='" },
        { "\"a\" = \"b", "line 1: unterminated text" },
        { "\"a\" = \"b\";\n/* open", "line 2: unterminated comment" },
        { "a = \"b\";", "line 1: expected a quoted text" },
        { R"("a" = "\q";)", "line 1: unknown escape \\q" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto parsed = kit::parseStrings(c.text);
        ASSERT_TRUE(parsed.isError());
        EXPECT_EQ(parsed.error().message, c.message);
    }
}

TEST_F(LocalizedTest, everyStringsFileFeedsOneTableAndAMissingKeyGivesItself)
{
    writeStrings("Localizable.strings", R"("OK" = "OK"; "shared" = "from Localizable";)");
    writeStrings("Account.strings", R"("login_button_title" = "Sign in"; "shared" = "from Account";)");
    // Breaks off after the equals sign; the file is skipped, and its key behaves like a missing
    // one.
    writeStrings("Broken.strings", R"("half" = )");
    writeStrings("notes.txt", R"("txt" = "ignored";)");

    EXPECT_EQ(kit::localized("login_button_title"), "Sign in");
    EXPECT_EQ(kit::localized("shared"), "from Localizable"); // Localizable.strings loads first.
    EXPECT_EQ(kit::localized("refresh_err_-3"), "refresh_err_-3");
    EXPECT_EQ(kit::localized("half"), "half");
    EXPECT_EQ(kit::localized("txt"), "txt");
    // Must be an ASSERT, as the lines below index into logged. The order of the two messages also
    // shows that Account.strings loads before Broken.strings.
    ASSERT_EQ(logged.size(), 2u); // The broken file and the clash are reported.
    EXPECT_NE(logged[0].find("\"shared\" defined twice"), std::string::npos);
    EXPECT_NE(logged[1].find("Broken.strings skipped: line 1"), std::string::npos);
}

TEST_F(LocalizedTest, aChineseFirstLanguageReadsTheChineseTableOverTheEnglishOne)
{
    // The shared key sits in differently named files, so language has to decide before file order:
    // Localizable.strings loads first within a language but doesn't beat the Chinese Mail.strings.
    writeStrings("Localizable.strings", R"("both" = "Just now"; "english_only" = "Mail";)");
    writeStrings("Mail.strings", R"("both" = "刚才"; "chinese_only" = "今天%@";)", "zh-Hans.lproj");
    struct Case {
        const char* lang;
        const char* both;
        const char* chineseOnly;
    };
    const Case cases[] = {
        { "zh_CN.UTF-8", "刚才", "今天%@" },
        { "zh_TW.UTF-8", "刚才", "今天%@" },
        { "zh_HK", "刚才", "今天%@" },
        { "zh", "刚才", "今天%@" },
        { "en_US.UTF-8", "Just now", "chinese_only" },
        { "fr_FR", "Just now", "chinese_only" },
        { "C.UTF-8", "Just now", "chinese_only" },
        { "", "Just now", "chinese_only" },
    };
    // Nothing is reloaded between cases, so a new LANG must take effect at the next lookup. Taiwan
    // and Hong Kong read the zh-Hans table as well, the only Chinese one here. Other languages
    // never see Chinese text, so a key found only there gives itself.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        ::setenv("LANG", c.lang, 1);
        EXPECT_EQ(kit::localized("both"), c.both);
        EXPECT_EQ(kit::localized("chinese_only"), c.chineseOnly);
        EXPECT_EQ(kit::localized("english_only"), "Mail");
        EXPECT_EQ(kit::localized("neither"), "neither");
    }
    EXPECT_TRUE(logged.empty()); // A key in both tables is no clash.
}

namespace {

// Each key of a shipped folder with the file defining it; parse errors and keys defined twice fail.
std::map<std::string, std::string> shippedKeys(const char* localization)
{
    fs::path folder = kit::Bundle::main().resourcesDirectory() / localization;
    std::map<std::string, std::string> owner;
    for (auto& file : kit::FileManager::listRecursively(folder)) {
        if (file.extension() != ".strings")
            continue;
        SCOPED_TRACE(file.filename().string());
        auto parsed = kit::parseStrings(kit::FileManager::readFile(file).valueOr(""));
        EXPECT_FALSE(parsed.isError()) << parsed.error().message;
        // A file that fails to parse counts as empty after its failure is recorded, so the
        // remaining files are still checked.
        for (auto& [key, value] : parsed.valueOr({})) {
            // emplace leaves an existing entry alone, so on a clash it->second still names the
            // file that defined the key first.
            auto [it, fresh] = owner.emplace(key, file.filename().string());
            EXPECT_TRUE(fresh) << "\"" << key << "\" also in " << it->second;
        }
    }
    return owner;
}

} // namespace

TEST(Localized, theShippedTablesParseAndNoKeyIsDefinedTwice)
{
    auto english = shippedKeys("en.lproj");
    auto chinese = shippedKeys("zh-Hans.lproj");
    // An empty Chinese table would let the loop below pass without checking anything.
    EXPECT_FALSE(chinese.empty());
    for (auto& [key, file] : chinese) { // Same key, same area file: the English text is the fallback.
        auto found = english.find(key);
        EXPECT_TRUE(found != english.end() && found->second == file) << "\"" << key << "\" of zh-Hans " << file;
    }
    EXPECT_EQ(kit::localized("Cancel"), "Cancel");
}

TEST(Localized, preferredLanguagesComeFromLang)
{
    // The part after a dot or @ is dropped and the underscore becomes a hyphen. Chinese is named
    // by script instead of region: TW, HK and MO give Hant; CN, SG and no region give Hans. C,
    // POSIX and an empty value fall back to en.
    const std::pair<const char*, const char*> cases[] = {
        { "zh_CN.UTF-8", "zh-Hans" },
        { "zh_SG", "zh-Hans" },
        { "zh", "zh-Hans" },
        { "zh_TW.UTF-8", "zh-Hant" },
        { "zh_HK.UTF-8", "zh-Hant" },
        { "zh_MO", "zh-Hant" },
        { "en_US", "en-US" },
        { "fr", "fr" },
        { "de_DE@euro", "de-DE" },
        { "C", "en" },
        { "POSIX", "en" },
        { "", "en" },
    };
    // This test has no fixture to restore LANG, so it keeps the old value itself.
    std::string old = std::getenv("LANG") ? std::getenv("LANG") : "";
    for (auto [lang, expected] : cases) {
        SCOPED_TRACE(lang);
        ::setenv("LANG", lang, 1);
        EXPECT_EQ(kit::preferredLanguages(), std::vector<std::string> { expected });
    }
    old.empty() ? ::unsetenv("LANG") : ::setenv("LANG", old.c_str(), 1);
}
