/*
 * Checks how the photo picker lists a folder's images, hands a tapped one to its delegate and lays
 * out its thumbnails. Each test writes files into a Pictures folder under the test platform's
 * root, so listing and picking work on real files. The tests that show a picker set the library
 * folder first and only then create the controller, then reach the thumbnails by walking the
 * page's view tree.
 */
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/services/ImagePickerController.h"
#include "kit/services/PhotoLibraryViewController.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ViewController.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace kit::services;
namespace fs = std::filesystem;

namespace {

// Keeps what the delegate hears. A null picked means that no pick has arrived yet, which is what
// the pick test polls.
struct Outcome : ImagePickerDelegate {
    std::shared_ptr<kit::ui::Image> picked;
    bool cancelled = false;
    void imagePickerControllerDidFinishPickingMediaWithInfo(ImagePicker&, const PickedMedia& info) override
    {
        picked = info.originalImage;
    }
    void imagePickerControllerDidCancel(ImagePicker&) override { cancelled = true; }
};

struct PhotoLibraryTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    // Built from platform.root, so platform has to stay declared above it.
    fs::path folder = platform.root / "Pictures";

    PhotoLibraryTest() { fs::create_directories(folder); }
    // The library folder is a static setting that would outlive the fixture. This body runs before
    // the members go, while platform still exists.
    ~PhotoLibraryTest() override { ImagePicker::reset(); }

    void write(const std::string& name, const std::string& bytes)
    {
        // The temporary stream closes at the end of the statement, so the bytes are written out
        // before the caller goes on.
        std::ofstream(folder / name, std::ios::binary) << bytes;
    }
    static std::string png(int width, int height)
    {
        return kit::media::ImageEncoder::pngRepresentation(kit::ui::Image(width, height, 1));
    }
};

} // namespace

TEST_F(PhotoLibraryTest, theLibraryIsTheFolderPicturesInNameOrderWithinTheirLimits)
{
    // Written out of name order and with no real image data: the listing goes by name, kind and
    // size and does not decode.
    write("b.jpg", "jpeg");
    write("a.PNG", "png");
    write("c.gif", "gif");
    write("notes.txt", "text");
    write("empty.jpg", "");
    // A folder with a photo's name must be left out.
    fs::create_directories(folder / "album.jpg");
    write("huge.jpg", "x");
    fs::resize_file(folder / "huge.jpg", PhotoLibraryViewController::maximumFileBytes + 1); // Sparse: costs no disk.

    auto files = PhotoLibraryViewController::photoFiles(folder);
    std::vector<std::string> names;
    for (auto& file : files)
        names.push_back(file.filename().string());
    EXPECT_EQ(names, (std::vector<std::string> { "a.PNG", "b.jpg", "c.gif" }));
    EXPECT_TRUE(PhotoLibraryViewController::photoFiles(platform.root / "missing").empty());

    // Five more than the limit, on top of the three photos already there, so the result has to be
    // cut. Counting from 1000 keeps the numbers equally wide.
    for (size_t i = 0; i < PhotoLibraryViewController::maximumPhotos + 5; ++i)
        write("many" + std::to_string(1000 + i) + ".png", "png");
    EXPECT_EQ(PhotoLibraryViewController::photoFiles(folder).size(), PhotoLibraryViewController::maximumPhotos);
}

TEST_F(PhotoLibraryTest, aTapOnAThumbnailPicksThatPhotoAndCancelEndsThePicker)
{
    write("photo.png", png(48, 32));
    ImagePicker::setLibraryFolder(folder);
    auto outcome = std::make_shared<Outcome>();
    auto controller = ImagePickerController::create();
    controller->picker()->setDelegate(outcome);
    auto page = std::dynamic_pointer_cast<PhotoLibraryViewController>(controller->viewControllers().front());
    ASSERT_TRUE(page);
    std::shared_ptr<kit::ui::Button> thumbnail;
    // A std::function, because the lambda has to call itself by name. The last button met wins,
    // which is enough with one photo in the folder.
    std::function<void(const std::shared_ptr<kit::ui::View>&)> find = [&](const std::shared_ptr<kit::ui::View>& view) {
        if (auto button = std::dynamic_pointer_cast<kit::ui::Button>(view))
            thumbnail = button;
        for (auto& subview : view->subviews())
            find(subview);
    };
    find(page->view());
    ASSERT_TRUE(thumbnail);

    thumbnail->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside);
    // The pick is awaited on the main loop, and the limit of 10 makes a pick that never comes fail
    // here.
    ASSERT_TRUE(kit::RunLoop::main().runUntil([&] { return outcome->picked != nullptr; }, 10));
    // The sides differ, so a swapped width and height would show.
    EXPECT_EQ(outcome->picked->pixelWidth(), 48);
    EXPECT_EQ(outcome->picked->pixelHeight(), 32);

    auto other = ImagePickerController::create();
    other->picker()->setDelegate(outcome);
    auto otherPage = other->viewControllers().front();
    // Called only for its effect: the page's view is asked for before its bar button is used.
    otherPage->view();
    otherPage->navigationItem()->rightBarButtonItem()->performAction();
    EXPECT_TRUE(outcome->cancelled);
}

TEST_F(PhotoLibraryTest, theThumbnailsRestBelowTheNavigationBar)
{
    write("photo.png", png(48, 32));
    ImagePicker::setLibraryFolder(folder);
    auto window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
    auto home = kit::ui::ViewController::create();
    window->setRootViewController(home);
    window->makeKeyAndVisible();
    auto controller = ImagePickerController::create();
    home->presentViewController(controller, false);
    window->layoutIfNeeded();
    std::vector<std::shared_ptr<kit::ui::Button>> thumbnails;
    std::function<void(const std::shared_ptr<kit::ui::View>&)> find = [&](const std::shared_ptr<kit::ui::View>& view) {
        if (auto button = std::dynamic_pointer_cast<kit::ui::Button>(view))
            thumbnails.push_back(button);
        for (auto& subview : view->subviews())
            find(subview);
    };
    find(controller->viewControllers().front()->view());
    ASSERT_EQ(thumbnails.size(), 1u);
    // A null target converts to window coordinates, where the bars' height can be compared
    // directly.
    auto shown = thumbnails.front()->convertRectToView(thumbnails.front()->bounds(), nullptr);
    EXPECT_GE(shown.minY(), 64) << "not under the status and navigation bars";
    // With the check above, this allows a gap of less than 16 under the bars, which end at 64.
    EXPECT_LT(shown.minY(), 80);
}
