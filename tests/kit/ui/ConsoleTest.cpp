/*
 * Feeds scripted commands to a console that acts on a small window, then checks both the text it
 * answers with and the state the views are left in. The fixture builds the window with a label, a
 * text field and a button, and its run() turns a script into one output string. Shake, swipe and
 * scroll are not there from the start: the tests that use them add them to the console first.
 * Other tests register commands of their own, take pictures of the screen, or put tab and
 * navigation controllers in the window.
 */
#include "kit/testing/Console.h"
#include "kit/foundation/Notice.h"
#include "kit/media/Image.h"
#include "kit/services/MotionManager.h"
#include "kit/testing/MotionCommands.h"
#include "kit/testing/ScrollCommands.h"
#include "kit/testing/SwipeCommands.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TabBarController.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <cmath>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using namespace kit::ui;

namespace {

struct ConsoleTest : ::testing::Test {
    // Members are built in the order they are declared and destroyed in reverse, so this one
    // exists before the window and its views and outlives them.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<Label> greeting = Label::create({ 20, 60, 280, 21 });
    std::shared_ptr<TextField> name = TextField::create({ 20, 100, 280, 31 });
    kit::testing::Console console;

    void SetUp() override
    {
        greeting->setText("Hello");
        name->setPlaceholder("Your name");
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({ 20, 150, 280, 44 });
        button->setTitle("Say hi");
        // Scripts reach the button by this tag as "#7", as well as by its title.
        button->setTag(7);
        // The field is read when the tap happens, not here, so a tap with nothing typed gives "Hi,
        // " with its trailing space.
        button->addTarget(ControlEvent::TouchUpInside, [this] { greeting->setText("Hi, " + name->text()); });
        // The tree lists the views in the order they are added here; the exact text expected in
        // answersTreeAndTap depends on it.
        window->addSubview(greeting);
        window->addSubview(name);
        window->addSubview(button);
        window->makeKeyAndVisible();
    }
    // The console is a member, so commands added to it stay for later calls in the same test, and
    // a call after one that ended in quit still runs its script.
    std::string run(const std::string& script)
    {
        std::istringstream in(script);
        std::ostringstream out;
        console.run(in, out);
        return out.str();
    }
};

TEST_F(ConsoleTest, shakeJoltsTheRunningAccelerometersAlongX)
{
    kit::services::MotionManager::reset();
    auto manager = kit::services::MotionManager::create();
    std::vector<kit::services::Acceleration> samples;
    manager->startAccelerometerUpdates([&samples](const auto& sample, const auto&) {
        if (sample)
            samples.push_back(*sample);
    });
    kit::testing::addMotionCommands(console);
    std::string out = run("shake\nshake hard\n");
    // One sample for two lines: the plain shake delivers 2.5 along x, while "shake hard" is
    // refused and delivers nothing.
    EXPECT_EQ(samples, (std::vector<kit::services::Acceleration> { { 2.5, 0, 0 } }));
    EXPECT_NE(out.find("error: shake: takes no value"), std::string::npos);
    // The handler refers to samples, which is destroyed before manager because it is declared
    // after it, so the reset comes while both still exist.
    kit::services::MotionManager::reset();
}

} // namespace

TEST_F(ConsoleTest, answersTreeAndTap)
{
    EXPECT_EQ(run("tree\n"),
        "Window (0,0,320,568)\n"
        "  Label (20,60,280,21) \"Hello\"\n"
        "  TextField (20,100,280,31) \"\" placeholder=\"Your name\"\n"
        "  Button (20,150,280,44) \"Say hi\" #7\n");

    // The first argument finds the field by its placeholder and needs quotes for its space; what
    // follows is typed whole, so Ann Lee needs none.
    std::string out = run("type \"Your name\" Ann Lee\nreturn\ntap \"Say hi\"\n");
    EXPECT_NE(out.find("Label (20,60,280,21) \"Hi, Ann Lee\""), std::string::npos);
    EXPECT_EQ(out.find("error"), std::string::npos);
}

TEST_F(ConsoleTest, reportsErrorsAndStopsAtQuit)
{
    // A failed line does not end the script: the error is followed by the tree, and the next line
    // runs.
    std::string out = run("tap Nothing\nfly\nhelp\nquit\ntap #7\n");
    EXPECT_NE(out.find("error: tap: nothing shows \"Nothing\"\nWindow"), std::string::npos);
    EXPECT_NE(out.find("error: unknown or incomplete command \"fly\""), std::string::npos);
    EXPECT_NE(out.find("commands:\n"), std::string::npos);
    EXPECT_EQ(greeting->text(), "Hello"); // Nothing ran after quit.
    run("tap #7\n");
    EXPECT_EQ(greeting->text(), "Hi, ");
}

TEST_F(ConsoleTest, runsAProgramsOwnCommandsAndListsThemInTheHelp)
{
    std::vector<std::string> heard;
    // The second argument is the help line as it will be printed, spacing included. The handler
    // refers to the local heard, while the console outlives the test body, so it must not be run
    // from TearDown.
    console.addCommand("greet", "greet <name>          set the greeting",
        [&](const std::vector<std::string>& arguments, kit::testing::UiDriver&) -> kit::Status {
            // Stored before the check, so a refused call is recorded too. The second greet below
            // therefore leaves heard empty, although the first had put "Ann Lee" in it as one
            // argument.
            heard = arguments;
            if (arguments.empty())
                return kit::makeError("greet: whom?");
            greeting->setText("Hello, " + arguments.front());
            return kit::ok();
        });
    std::string out = run("greet \"Ann Lee\"\ngreet\nhelp\n");
    EXPECT_EQ(greeting->text(), "Hello, Ann Lee");
    EXPECT_TRUE(heard.empty());
    EXPECT_NE(out.find("error: greet: whom?\nWindow"), std::string::npos);
    EXPECT_NE(out.find("  greet <name>          set the greeting\n  help"), std::string::npos);
}

TEST_F(ConsoleTest, typeReplacesWhatTheFieldHoldsAndAppendAddsToIt)
{
    name->setText("demo@zelmora.local"); // As a remembered account is pre-filled.
    name->setTag(3);
    // With text in it, the field is found by that text instead of its placeholder.
    run("type \"demo@zelmora.local\" ann@zelmora.local\n");
    EXPECT_EQ(name->text(), "ann@zelmora.local");
    // The quotes keep the leading space, which would otherwise only part the arguments.
    run("append #3 \" Lee\"\n");
    EXPECT_EQ(name->text(), "ann@zelmora.local Lee");
    run("type #3 \"\"\n");
    EXPECT_EQ(name->text(), "");
}

TEST_F(ConsoleTest, refusesWhatAPersonCouldNotDo)
{
    struct Case {
        const char* line;
        const char* error;
    };
    // The whole word must be a number, hence "1x". The scale comes last, after one or two file
    // names, and both ends of its range are tried: 0 and 40 fail.
    const Case cases[] = {
        { "wait abc", "error: wait: \"abc\" is not a number of seconds" },
        { "wait 1x", "error: wait: \"1x\" is not a number of seconds" },
        { "wait -1", "error: wait: the time must not be negative" },
        { "shot picture.jpg", "error: shot: name one file ending in .png" },
        { "shot a.png b.record c.record", "error: shot: name one file ending in .png" },
        { "shot a.png 0", "error: shot: a scale above 0 and at most 4" },
        { "shot a.png b.record 40", "error: shot: a scale above 0 and at most 4" },
    };
    for (const auto& c : cases)
        EXPECT_NE(run(std::string(c.line) + "\n").find(c.error), std::string::npos) << c.line;
    EXPECT_EQ(run("wait 0.5\n").find("error"), std::string::npos);
}

TEST_F(ConsoleTest, showsNoticesBeforeTheTree)
{
    console.addCommand("refuse", "refuse                nothing happens, and a notice says why",
        [](const std::vector<std::string>&, kit::testing::UiDriver&) -> kit::Status {
            // The handler still succeeds, so the text reaches the output as a notice and not as an
            // error.
            kit::log::notice("jump 999 opens nothing: no screen has this code");
            return kit::ok();
        });
    std::string out = run("refuse\n");
    EXPECT_NE(out.find("notice: jump 999 opens nothing: no screen has this code\nWindow"), std::string::npos);
    EXPECT_EQ(run("tree\n").find("notice"), std::string::npos); // Told once.
}

TEST_F(ConsoleTest, queriesAnswerInPlaceOfTheTree)
{
    console.addQuery("count", "count                 how many views the window holds",
        [this](const std::vector<std::string>&, kit::testing::UiDriver&) -> kit::Result<std::string> {
            // The answer is printed exactly as returned, so the handler supplies the line end. The
            // three views are those added in SetUp.
            return std::to_string(window->subviews().size()) + " views\n";
        });
    EXPECT_EQ(run("count\n"), "3 views\n");
}

TEST_F(ConsoleTest, shotWritesTheWholeScreenAsAPng)
{
    // The process id keeps test processes running at the same time from writing to one file.
    auto file = std::filesystem::temp_directory_path() / ("console-shot-" + std::to_string(::getpid()) + ".png");
    window->setBackgroundColor(Color::whiteColor());
    std::string out = run("shot " + file.string() + "\n");
    auto picture = Image::imageWithContentsOfFile(file);
    // Removed before the assertion, which leaves the test when it fails and would leave the file
    // behind.
    std::filesystem::remove(file);
    ASSERT_TRUE(picture) << out;
    auto& screen = Screen::mainScreen();
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(screen.bounds().width() * screen.scale()));
    EXPECT_EQ(picture->pixelHeight(), static_cast<int>(screen.bounds().height() * screen.scale()));
    EXPECT_NE(out.find("wrote " + file.string()), std::string::npos);
    EXPECT_EQ(out.find("Window ("), std::string::npos);

    // At a window's scale rather than the screen's.
    out = run("shot " + file.string() + " 1.71875\n");
    picture = Image::imageWithContentsOfFile(file);
    std::filesystem::remove(file);
    ASSERT_TRUE(picture) << out;
    // For a width of 320 points this is 320 * 1.71875 = 550 pixels, and the answer must name the
    // same width before its "x".
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(std::ceil(screen.bounds().width() * 1.71875)));
    EXPECT_NE(out.find(std::to_string(picture->pixelWidth()) + "x"), std::string::npos) << out;
}

// The record is compared with the names of these classes, so renaming one means changing the
// strings expected below.
class ListedScreen : public ViewController { };
class DetailScreen : public ViewController { };
class SheetScreen : public ViewController { };

// With a second file, the record of the same moment names the screen a person is on, through the
// tab, the navigation and what is presented over them.
TEST_F(ConsoleTest, shotWithASecondFileRecordsTheScreenInFront)
{
    auto navigation = NavigationController::create(std::make_shared<ListedScreen>());
    auto tabs = TabBarController::create();
    // The plain controller in the first tab must not be reported: the search has to follow the
    // selected index to the navigation controller.
    tabs->setViewControllers({ ViewController::create(), navigation });
    tabs->setSelectedIndex(1);
    window->setRootViewController(tabs);
    auto folder = std::filesystem::temp_directory_path() / ("console-record-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    auto frontIn = [&](const std::string& step) {
        std::string out = run(
            "shot " + (folder / "screen.png").string() + " " + (folder / "screen.record").string() + "\n");
        std::ifstream record(folder / "screen.record");
        std::string first;
        std::getline(record, first);
        EXPECT_NE(out.find("and " + (folder / "screen.record").string()), std::string::npos) << step << ": " << out;
        // Takes the rest of the line after the six characters of "front=". When that is missing,
        // starting at first.size() gives an empty string, so the comparison fails cleanly instead
        // of reading from a wrong place.
        return first.substr(first.find("front=") == std::string::npos ? first.size() : first.find("front=") + 6);
    };

    EXPECT_EQ(frontIn("listed"), "ListedScreen");
    navigation->pushViewController(std::make_shared<DetailScreen>(), false);
    EXPECT_EQ(frontIn("pushed"), "DetailScreen");
    // Presented from the tab controller, not from the pushed screen, yet it has to win over
    // DetailScreen.
    tabs->presentViewController(std::make_shared<SheetScreen>(), false);
    EXPECT_EQ(frontIn("presented"), "SheetScreen");
    std::filesystem::remove_all(folder);
}

// A pager whose pages carry the same button: a swipe drags it one page on, and a tap by the
// button's name reaches the one in sight.
TEST_F(ConsoleTest, swipesAPagerAndTapsTheButtonInSight)
{
    auto pager = kit::ui::ScrollView::create({ 0, 200, 320, 100 });
    pager->setPagingEnabled(true);
    // Twice the frame's width, so there are two pages, with the buttons at x 10 and 330.
    pager->setContentSize({ 640, 100 });
    std::vector<int> tapped;
    for (int page = 0; page < 2; ++page) {
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame({ 320.0 * page + 10, 10, 100, 40 });
        button->setTitle("Like");
        // The page is captured by value, so each button reports its own number after the loop has
        // moved on.
        button->addTarget(ControlEvent::TouchUpInside, [&tapped, page] { tapped.push_back(page); });
        pager->addSubview(button);
    }
    pager->setClipsToBounds(true);
    window->addSubview(pager);
    kit::testing::addSwipeCommands(console);

    std::string out = run("swipe left\ntap Like\nswipe right\ntap Like\nswipe up\n");
    // Swiping left brings page 1 into sight and swiping right returns to page 0; the refused
    // "swipe up" adds no tap.
    EXPECT_EQ(tapped, (std::vector<int> { 1, 0 }));
    EXPECT_NE(out.find("error: swipe: left or right"), std::string::npos);
}

// A list taller than its frame: a scroll drags it until its last part shows.
TEST_F(ConsoleTest, scrollsTheListInSightToItsEnd)
{
    auto list = kit::ui::ScrollView::create({ 0, 100, 320, 200 });
    list->setContentSize({ 320, 1000 });
    window->addSubview(list);
    kit::testing::addScrollCommands(console);

    std::string out = run("scroll end\nscroll up\n");
    // The furthest offset is the content's height less the frame's, 1000 - 200 = 800, and the
    // refused "scroll up" leaves it there.
    EXPECT_EQ(list->contentOffset().y, 800);
    EXPECT_NE(out.find("error: scroll: end"), std::string::npos);
}
