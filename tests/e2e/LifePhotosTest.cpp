#include "tests/e2e/SignedInFixture.h"

#include "kit/foundation/Localized.h"
#include "kit/foundation/Value.h"

namespace e2e {

namespace {

// Views of `type` in the printed tree that are shown.
long shownViews(const std::string& tree, const std::string& type)
{
    long shown = 0;
    for (auto at = tree.find(type + " ("); at != std::string::npos; at = tree.find(type + " (", at + 1)) {
        const auto line = tree.substr(at, tree.find('\n', at) - at);
        shown += line.find(" hidden") == std::string::npos ? 1 : 0;
    }
    return shown;
}

const auto anything = [](const std::string&) { return true; };

} // namespace

using LifePhotosTest = SignedInFixture;

// The member opens the own life photos by their jump code, sees the demo album behind the add
// cell, adds a photo from the library and sees it in the grid.
TEST_F(LifePhotosTest, theLifePhotosListTheAlbumAndAnUploadAddsOne)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    // The "Me" tab that asked for the sign-in shows the own page, whose photos page lists the album
    // too; the screen of the jump code lists it again.
    ASSERT_TRUE(client->command(
        "jump 602",
        [](const std::string& tree) {
            return tree.find(inQuotes(kit::localized("more_photo_manager"))) != std::string::npos
                && tree.find("CategoryButton") != std::string::npos;
        },
        kReplyTimeout))
        << client->diagnostics();
    client->command("wait 1", contains("Window ("), kReplyTimeout); // The presentation is over.
    EXPECT_EQ(client->lastAnswer().find("TabBar ("), std::string::npos) << client->lastAnswer();
    ASSERT_EQ(m_service->requestsTo("/photo/http_get.php").size(), 2u) << client->diagnostics();
    // The add cell and the demo photos.
    const long before = shownViews(client->lastAnswer(), "CategoryButton");
    EXPECT_GE(before, 3) << client->lastAnswer();
    // The demo account's newest photo still awaits the service's check.
    EXPECT_NE(client->lastAnswer().find(inQuotes(kit::localized("more_avatar_checkState")) + " #100\n"),
        std::string::npos)
        << client->lastAnswer();

    ASSERT_TRUE(client->command("tap #1000", anything, kReplyTimeout));
    // The filter step comes inside the picker; its button keeps the picture.
    ASSERT_TRUE(client->command("pick", contains(kit::localized("orginFilterWithCIContext:")), kReplyTimeout))
        << client->diagnostics();
    // The new photo joins the grid (its success tip may have closed by the time the tree prints).
    ASSERT_TRUE(client->command(
        "tap " + kit::localized("filter_use_photo"),
        [&](const std::string& tree) { return shownViews(tree, "CategoryButton") == before + 1; }, kReplyTimeout))
        << client->diagnostics();
    auto uploads = m_service->requestsTo("/photo/http_upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].value("retcode", 0), 1) << uploads[0].dump();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

// Opened by name (nothing in the client opens it), the photo manager lists the demo album behind
// its add tile and turns the add tile into the uploaded photo behind a new one.
TEST_F(LifePhotosTest, thePhotoManagerListsTheAlbumAndUploadsThroughTheAddTile)
{
    auto client = launchAndSignInFromTheWelcomePage();
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(client->command("open PhotoMgrViewController", contains("MyPhotoCellViewItem"), kReplyTimeout))
        << client->diagnostics();
    const long tiles = shownViews(client->lastAnswer(), "MyPhotoCellViewItem");
    ASSERT_GE(tiles, 3) << client->lastAnswer();
    EXPECT_NE(client->lastAnswer().find("\"myPhoto_addBg\""), std::string::npos) << client->lastAnswer();

    // The add tile is the last one; its button carries its index.
    ASSERT_TRUE(client->command("tap #" + std::to_string(tiles - 1), anything, kReplyTimeout));
    // The picker has no filter step here: the pick goes out at once.
    ASSERT_TRUE(client->command(
        "pick", [&](const std::string& tree) { return shownViews(tree, "MyPhotoCellViewItem") == tiles + 1; },
        kReplyTimeout))
        << client->diagnostics();
    auto uploads = m_service->requestsTo("/photo/http_upload.php");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].value("retcode", 0), 1) << uploads[0].dump();
    EXPECT_EQ(client->quit(), 0) << client->diagnostics();
}

} // namespace e2e
