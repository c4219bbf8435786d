/*
 * Follows emoticon packs from the service to the screen. The test fetches the pack list, downloads
 * and unpacks each archive into the client's Emoticon folder, and stores the list in the user
 * defaults. Only then does it build the face keyboard and open each pack's tab to count what is
 * drawn.
 */
#include "tests/tools/devservice/DevServiceFixture.h"

#include "App/EmoticonPackArchive.h"
#include "Chat/ChatFaceKeyboard.h"
#include "Chat/ChatFaceScrollView.h"
#include "Common/ZelmoraLocalData.h"
#include "kit/foundation/UserDefaults.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"

#include <fstream>

namespace devservice::testing {

namespace {

struct EmoticonPackPictures : DevServiceFixture {
    kit::testing::UiPlatformReset platform;
};

} // namespace

// The packs the service offers, unpacked as the assistant unpacks them, show every picture of their
// items in the emoticon panel.
TEST_F(EmoticonPackPictures, everyItemOfAnUnpackedPackFindsItsPicture)
{
    auto list = get(HostRole::Api, "/photo/http_empack_list.php");
    auto folder = zelmora::ZelmoraLocalData::documentDirectoryPathWithName("Emoticon");
    for (const auto& pack : list["eminfo"]) {
        // The listed address is absolute while rawGet wants a path, so the web host's prefix is
        // cut off: the host's address followed by /a.zip becomes /a.zip.
        auto download = rawGet(HostRole::Web, pack["empackDownloadUrl"].get<std::string>().substr(m_service->urls().web.size()));
        ASSERT_TRUE(download);
        auto archive = m_dataDirectory / "pack.zip";
        // The temporary stream closes at the end of this statement, so the archive is complete on
        // disk before it is unpacked. Each pack overwrites the last one's file.
        std::ofstream(archive, std::ios::binary) << download->body;
        auto unpacked = zelmora::EmoticonPackArchive::unpack(archive, folder);
        ASSERT_FALSE(unpacked.isError());
    }
    kit::UserDefaults::standard().setObject("eminfo", list["eminfo"]);

    auto screen = kit::ui::View::create({ 0, 0, 320, 568 });
    auto keyboard = zelmora::ChatFaceKeyboard::initWithFaceDictionary(zelmora::loadFaceDictionary(), screen);
    // Pack tabs are tagged from 100 in list order, so three packs would have tags 100, 101 and
    // 102.
    for (int tag = 100; tag < 100 + static_cast<int>(list["eminfo"].size()); ++tag) {
        SCOPED_TRACE(tag);
        auto tab = std::dynamic_pointer_cast<kit::ui::Button>(keyboard->viewWithTag(tag));
        ASSERT_NE(tab, nullptr);
        EXPECT_FALSE(tab->currentTitle().empty());
        keyboard->emSwitch(*tab);
        auto grid = kit::testing::UiDriver(keyboard).findByType<zelmora::ChatFaceScrollView>();
        ASSERT_NE(grid, nullptr);
        // Drawing has to happen before lastDrawing is read below.
        grid->displayIfNeeded();
        EXPECT_EQ(grid->frameAry.size(), 6u);
        EXPECT_EQ(grid->lastDrawing()->drawingCommands().size(), 6u);
    }
}

} // namespace devservice::testing
