/*
 * Checks how the two login flags are read from an archive and written back. Reading starts from
 * the defaults, rempwd on and autologin off, and a usable text in the archive replaces one flag at
 * a time. Anything that is not an object with those keys leaves both defaults.
 */
#include "Common/LoginOptions.h"
#include "Common/ZelmoraLocalData.h"

#include "kit/foundation/Archive.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/Value.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

namespace zelmora {
namespace {

TEST(LoginOptions, archiveTextsOverrideTheDefaultsOnlyWhenPresentAndNonEmpty)
{
    struct Case {
        const char* archive; // nullptr: no file.
        bool rempwd;
        bool autologin;
    };
    const Case cases[] = {
        { nullptr, true, false },
        { R"({"rempwd":"0","autologin":"1"})", false, true },
        { R"({"rempwd":"","autologin":""})", true, false },
        { R"({"rempwd":"YES","autologin":" 7"})", true, true }, // Texts read as the platform reads them.
        { R"({"rempwd":"no"})", false, false },
        { R"({"rempwd":0,"autologin":1})", false, true },      // A number reads as its text.
        { R"(["1"])", true, false },
        { "not json", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.archive ? c.archive : "none");
        // Made anew on every pass, so an archive written for one case cannot be read by the next;
        // the case with no file depends on this.
        kit::testing::PlatformReset platform;
        if (c.archive) {
            ASSERT_FALSE(kit::FileManager::writeFileAtomically(ZelmoraLocalData::loginArchivePath(), c.archive).isError());
        }
        auto options = LoginOptions::read();
        EXPECT_EQ(options.rempwd, c.rempwd);
        EXPECT_EQ(options.autologin, c.autologin);
    }
}

TEST(LoginOptions, writesBothFlagsAsTexts)
{
    kit::testing::PlatformReset platform;
    ASSERT_FALSE(LoginOptions::write({ true, false }).isError());
    // Compared as parsed values, so the flags must be the texts "1" and "0", not numbers or
    // booleans.
    EXPECT_EQ(kit::Archive::read(ZelmoraLocalData::loginArchivePath()),
        kit::Value::parse(R"({"rempwd":"1","autologin":"0"})"));
}

} // namespace
} // namespace zelmora
