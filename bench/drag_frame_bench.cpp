// What a frame of moving content costs the screen's kept picture: a list of members dragged a point
// at a time, the same list with a photo on every row (as the client's lists have), and a member's
// page pushed and popped (both screens sliding), each frame drawn into a picture of the 4-inch
// phone's screen at scale 2 as the window's display draws it. Prints the mean time of a frame of
// each. For a figure that does not depend on the machine's load, count the instructions of the
// frames alone:
//
//   build-release/bench/drag_frame_bench
//   valgrind --tool=callgrind --toggle-collect='*dragFrame*' build-release/bench/drag_frame_bench --frames
//   (the same with '*dragPhotosFrame*' and '*slideFrame*'; the totals over the frames printed)

#include "bench/support/Comparison.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenPicture.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

using namespace kit::ui;

namespace {

constexpr int kDragFrames = 240;
constexpr int kSlides = 6;
constexpr double kScale = 2;

class MemberPage : public ViewController {
public:
    void viewDidLoad() override
    {
        view()->setBackgroundColor(Color::whiteColor());
        for (int line = 0; line < 8; ++line) {
            auto label = TableViewCell::create(TableViewCellStyle::Value1, "line");
            label->setFrame({ 0, 70.0 + 44 * line, 320, 44 });
            label->textLabel()->setText("Detail " + std::to_string(line));
            label->detailTextLabel()->setText("About the member");
            view()->addSubview(label);
        }
    }
};

// A photo as the client receives one: larger than the row shows it, with detail everywhere.
std::shared_ptr<Image> photo(int width, int height)
{
    std::vector<std::uint8_t> rgba(size_t(width) * size_t(height) * 4, 255);
    for (size_t i = 0; i < rgba.size(); ++i) {
        if (i % 4 != 3)
            rgba[i] = static_cast<std::uint8_t>((i * 97 + i / 4 / size_t(width) * 31) % 256);
    }
    return std::make_shared<Image>(width, height, 1, rgba);
}

class MemberList : public ViewController, public TableViewDataSource {
public:
    std::shared_ptr<TableView> table;
    // Rows with a photo each, scaled down to a place and size of parts of a pixel.
    std::vector<std::shared_ptr<Image>> photos;

    void loadView() override
    {
        table = TableView::create(Screen::mainScreen().bounds());
        table->setDataSource(std::static_pointer_cast<TableViewDataSource>(sharedSelf<MemberList>()));
        table->setRowHeight(64);
        setView(table);
        setTitle("Search");
    }
    int numberOfRowsInSection(TableView&, int) override { return 400; }
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(TableView& tableView, IndexPath path) override
    {
        auto cell = tableView.dequeueReusableCellWithIdentifier("member");
        if (!cell) {
            cell = TableViewCell::create(TableViewCellStyle::Subtitle, "member");
            auto badge = View::create({ 270, 20, 34, 24 });
            badge->setTag(7);
            badge->layer().setCornerRadius(12);
            cell->contentView()->addSubview(badge);
            if (!photos.empty()) {
                auto shown = ImageView::create(Rect { 230.5, 6.25, 37.5, 51.5 });
                shown->setContentMode(ContentMode::ScaleAspectFill);
                shown->setClipsToBounds(true);
                shown->setTag(8);
                cell->contentView()->addSubview(shown);
            }
        }
        if (!photos.empty()) {
            auto shown = std::static_pointer_cast<ImageView>(cell->contentView()->viewWithTag(8));
            shown->setImage(photos[size_t(path.row) % photos.size()]);
        }
        cell->textLabel()->setText("Member " + std::to_string(path.row));
        cell->detailTextLabel()->setText(
            std::to_string(20 + path.row % 30) + " years, " + std::to_string(path.row % 9) + " km");
        cell->contentView()->viewWithTag(7)->setBackgroundColor(Color::rgb(0.2 + 0.1 * (path.row % 7), 0.5, 0.8));
        return cell;
    }
};

struct Scene {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<MemberList> list = std::make_shared<MemberList>();
    std::shared_ptr<NavigationController> navigation;
    ScreenPicture picture { kScale };

    explicit Scene(bool withPhotos = false)
    {
        if (withPhotos)
            list->photos = { photo(300, 400), photo(160, 213), photo(512, 384) };
        navigation = NavigationController::create(list);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        picture.update();
    }
};

// A finger moves the list by a point; the display draws the frame. Kept apart from the same frame
// of the list with photos (not folded into one function), for the instructions of each alone.
[[gnu::noipa]] void dragFrame(Scene& scene, double points)
{
    auto offset = scene.list->table->contentOffset();
    scene.list->table->setContentOffset({ offset.x, offset.y + points });
    scene.picture.update();
}

[[gnu::noipa]] void dragPhotosFrame(Scene& scene, double points)
{
    auto offset = scene.list->table->contentOffset();
    scene.list->table->setContentOffset({ offset.x, offset.y + points });
    scene.picture.update();
}

[[gnu::noinline]] void slideFrame(Scene& scene)
{
    kit::RunLoop::main().advance(1.0 / 60);
    scene.picture.update();
}

int runDrags(Scene& scene)
{
    for (int frame = 0; frame < kDragFrames; ++frame)
        dragFrame(scene, frame < kDragFrames / 2 ? 1 : -1);
    return kDragFrames;
}

int runPhotoDrags(Scene& scene)
{
    for (int frame = 0; frame < kDragFrames; ++frame)
        dragPhotosFrame(scene, frame < kDragFrames / 2 ? 1 : -1);
    return kDragFrames;
}

int runSlides(Scene& scene)
{
    int frames = 0;
    for (int slide = 0; slide < kSlides; ++slide) {
        if (slide % 2 == 0)
            scene.navigation->pushViewController(std::make_shared<MemberPage>(), true);
        else
            scene.navigation->popViewControllerAnimated(true);
        for (int frame = 0; frame < 30; ++frame, ++frames)
            slideFrame(scene);
    }
    return frames;
}

template<typename Frames>
double microsecondsPerFrame(Frames frames, bool withPhotos = false)
{
    Scene scene(withPhotos);
    auto started = std::chrono::steady_clock::now();
    int count = frames(scene);
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - started;
    return took.count() / count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--frames") == 0) {
        int drags = 0, slides = 0, photoDrags = 0;
        {
            Scene scene;
            drags = runDrags(scene);
            slides = runSlides(scene);
        }
        {
            Scene scene(true);
            photoDrags = runPhotoDrags(scene);
        }
        std::printf("%d drag frames, %d slide frames, %d drag frames with photos\n", drags, slides, photoDrags);
        return 0;
    }
    bench::printFigure("list drag, a frame of a point", microsecondsPerFrame(runDrags), "us", "well under 16,700 us");
    bench::printFigure("list with photos drag, a frame of a point", microsecondsPerFrame(runPhotoDrags, true), "us",
        "well under 16,700 us");
    bench::printFigure("push and pop, a frame of the slide", microsecondsPerFrame(runSlides), "us",
        "well under 16,700 us");
    return 0;
}
