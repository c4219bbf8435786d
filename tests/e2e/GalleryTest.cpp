/*
 * Checks that the client can picture its screens: one sign-in per part, one `gallery` command,
 * then a look at the index page and the pictures it wrote. The client's own `screens` answer
 * decides what is expected, and the test computes its share of that list independently, so both
 * sides must split it the same way. A screen the index shows without a picture is tolerated, up to
 * a limit checked after the loop. Pictures are measured against a plain window shot and judged by
 * VisualCheck together with the screen's record.
 */
#include "tests/e2e/SignedInFixture.h"
#include "tests/e2e/VisualCheck.h"

#include "kit/media/Image.h"

#include <cstdio>
#include <sstream>

namespace e2e {

namespace {

// The screen names `screens` lists, one an indented line.
std::vector<std::string> listedScreens(const std::string& answer)
{
    std::vector<std::string> names;
    std::istringstream lines(answer);
    for (std::string line; std::getline(lines, line);) {
        // A name line has the two-space indent and no further space: "  MoreSetViewController" is
        // kept, while a heading or an indented sentence is dropped.
        if (line.rfind("  ", 0) == 0 && line.find(' ', 2) == std::string::npos)
            names.push_back(line.substr(2));
    }
    return names;
}

} // namespace

// The gallery in parts, each its own program, so that ctest runs them side by side and none takes
// more than about a minute under the sanitizers.
constexpr size_t kParts = 12;

class GalleryTest : public SignedInFixture, public testing::WithParamInterface<size_t> { };

TEST_P(GalleryTest, picturesEveryScreenThatOpensWithAnIndex)
{
    const size_t part = GetParam();
    auto client = launchAndSignInFromTheWelcomePage({ "--location", m_service->demoLocation() }); // As ./run.sh does.
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("screens", contains("UserInfoViewController"), kReplyTimeout)) << client->diagnostics();
    auto listed = listedScreens(client->lastAnswer());
    // More names than parts gives each part at least one screen and keeps `listed[part]` below in
    // range, since part 12 reads index 12, the thirteenth name.
    ASSERT_GT(listed.size(), kParts) << client->lastAnswer();
    std::vector<std::string> screens;
    // Parts count from 1 and take every twelfth name: part 1 takes indexes 0, 12, 24, part 2 takes
    // 1, 13, 25.
    for (size_t i = part - 1; i < listed.size(); i += kParts)
        screens.push_back(listed[i]);
    auto shot = client->command("shot " + (m_folder / "window.png").string(), contains("wrote "), kLaunchTimeout);
    ASSERT_TRUE(shot) << client->diagnostics();
    auto window = kit::ui::Image::imageWithContentsOfFile(m_folder / "window.png");
    ASSERT_TRUE(window);

    auto gallery = m_folder / "gallery";
    ASSERT_TRUE(client->command("gallery " + gallery.string() + " " + std::to_string(part) + "/"
            + std::to_string(kParts) + " " + m_service->demoMember(),
        contains("gallery:"), std::chrono::seconds(600)))
        << client->diagnostics();
    EXPECT_EQ(client->lastAnswer().find("error:"), std::string::npos) << client->diagnostics();
    auto index = fileText(gallery / "index.html");
    auto check = VisualCheck::ofSourceTree();
    ASSERT_FALSE(check.isError()) << check.error().message;
    size_t pictured = 0;
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen);
        EXPECT_NE(index.find("<figcaption>" + screen + "</figcaption>"), std::string::npos);
        if (index.find("src=\"" + screen + ".png\"") == std::string::npos)
            continue; // Listed in the index as one that cannot be opened here.
        auto picture = kit::ui::Image::imageWithContentsOfFile(gallery / (screen + ".png"));
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->pixelWidth(), window->pixelWidth());
        EXPECT_EQ(picture->pixelHeight(), window->pixelHeight());
        auto verdict = check.value().judge(screen, fileText(gallery / (screen + ".record")), *picture);
        for (const auto& finding : verdict.findings)
            ADD_FAILURE() << VisualCheck::describe(finding);
        for (const auto& excuse : verdict.excused)
            std::printf("visual check: %s\n", VisualCheck::describe(excuse).c_str());
        // The gallery is where an exception's screen shows what it excuses.
        for (const auto& unused : verdict.unused)
            ADD_FAILURE() << "the " << VisualCheck::describe(unused) << " excuses nothing on " << screen
                          << ": mend or remove it";
        ++pictured;
    }
    // At least three quarters must have a picture, in whole numbers to avoid rounding: of 5
    // screens 4 will do (16 >= 15), 3 will not (12 < 15).
    EXPECT_GE(pictured * 4, screens.size() * 3) << "most screens open from the console:\n" << index;
    // Index `part` is the first name of the next part, or for the last part the second name of
    // part 1, so finding it here means the client ignored the split.
    EXPECT_EQ(index.find("<figcaption>" + listed[part] + "</figcaption>"), std::string::npos)
        << "a screen of another part";
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// The end of Range is exclusive, hence kParts + 1 to run parts 1 to 12.
INSTANTIATE_TEST_SUITE_P(Parts, GalleryTest, testing::Range<size_t>(1, kParts + 1),
    [](const testing::TestParamInfo<size_t>& part) { return "part" + std::to_string(part.param); });

} // namespace e2e
