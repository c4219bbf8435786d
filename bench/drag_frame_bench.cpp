// What a frame of moving content costs the screen's kept picture: a list of members dragged a point
// at a time, and a member's page pushed and popped (both screens sliding), each frame drawn into a
// picture of the 4-inch phone's screen at scale 2 as the window's display draws it. Prints the
// mean time of a frame of each. For a figure that does not depend on the machine's load, count the
// instructions of the frames alone:
//
//   build-release/bench/drag_frame_bench
//   valgrind --tool=callgrind --toggle-collect='*dragFrame*' build-release/bench/drag_frame_bench --frames
//   (the same with '*slideFrame*'; the totals over the frames printed)

#include "bench/support/Comparison.h"
#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScreenPicture.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/Window.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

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

class MemberList : public ViewController, public TableViewDataSource {
public:
    std::shared_ptr<TableView> table;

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
    std::shared_ptr<NavigationController> navigation = NavigationController::create(list);
    ScreenPicture picture { kScale };

    Scene()
    {
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        picture.update();
    }
};

// A finger moves the list by a point; the display draws the frame.
[[gnu::noinline]] void dragFrame(Scene& scene, double points)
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
double microsecondsPerFrame(Frames frames)
{
    Scene scene;
    auto started = std::chrono::steady_clock::now();
    int count = frames(scene);
    std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - started;
    return took.count() / count;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && std::strcmp(argv[1], "--frames") == 0) {
        Scene scene;
        int drags = runDrags(scene);
        int slides = runSlides(scene);
        std::printf("%d drag frames, %d slide frames\n", drags, slides);
        return 0;
    }
    bench::printFigure("list drag, a frame of a point", microsecondsPerFrame(runDrags), "us", "well under 16,700 us");
    bench::printFigure("push and pop, a frame of the slide", microsecondsPerFrame(runSlides), "us",
        "well under 16,700 us");
    return 0;
}
