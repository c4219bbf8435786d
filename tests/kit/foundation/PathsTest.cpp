/*
 * Checks where the application's folders go: first which environment variable decides the default
 * root, then that the folders under a chosen root appear only when asked for. ScopedEnv changes
 * the environment for each case and restores it afterwards.
 */
#include "kit/foundation/Paths.h"
#include "kit/testing/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace fs = std::filesystem;

namespace {

// Sets an environment variable for one scope and puts the old value back.
class ScopedEnv {
public:
    // A null value unsets the variable. The old value is copied before the change, because setenv
    // may invalidate the pointer getenv returned.
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = old;
        value ? ::setenv(name, value, 1) : ::unsetenv(name);
    }
    ~ScopedEnv() { m_old ? ::setenv(m_name, m_old->c_str(), 1) : ::unsetenv(m_name); }

private:
    // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
    const char* m_name;
    std::optional<std::string> m_old;
};

} // namespace

TEST(Paths, defaultRootFollowsTheEnvironment)
{
    struct Case {
        const char* zelmoraHome;
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    // ZELMORA_HOME wins and is used as it stands, XDG_DATA_HOME comes next with zelmora appended,
    // and HOME is last. An empty ZELMORA_HOME counts as unset.
    const Case cases[] = {
        { "/z/home", "/x/data", "/h", "/z/home" },
        { nullptr, "/x/data", "/h", "/x/data/zelmora" },
        { "", "/x/data", "/h", "/x/data/zelmora" },
        { nullptr, nullptr, "/h", "/h/.local/share/zelmora" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        ScopedEnv zelmora("ZELMORA_HOME", c.zelmoraHome);
        ScopedEnv xdg("XDG_DATA_HOME", c.xdgDataHome);
        ScopedEnv home("HOME", c.home);
        EXPECT_EQ(kit::Paths::defaultRoot(), fs::path(c.expected));
    }
}

TEST(Paths, foldersLiveUnderTheRootAndAreCreatedOnFirstUse)
{
    kit::testing::PlatformReset platform;
    fs::path root = platform.root / "app";
    kit::Paths::setRoot(root);
    // Choosing a root creates nothing; the path calls below do.
    EXPECT_FALSE(fs::exists(root));

    EXPECT_EQ(kit::Paths::documents(), root / "Documents");
    EXPECT_EQ(kit::Paths::library(), root / "Library");
    EXPECT_EQ(kit::Paths::caches(), root / "Library" / "Caches");
    EXPECT_EQ(kit::Paths::temporary(), root / "tmp");
    for (const char* folder : { "Documents", "Library/Caches", "tmp" })
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder;
}
