#include "kit/testing/Console.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <sstream>

using namespace kit::ui;

namespace {

struct ConsoleTest : ::testing::Test {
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
        button->setTag(7);
        button->addTarget(ControlEvent::TouchUpInside, [this] { greeting->setText("Hi, " + name->text()); });
        window->addSubview(greeting);
        window->addSubview(name);
        window->addSubview(button);
        window->makeKeyAndVisible();
    }
    std::string run(const std::string& script)
    {
        std::istringstream in(script);
        std::ostringstream out;
        console.run(in, out);
        return out.str();
    }
};

} // namespace

TEST_F(ConsoleTest, answersTreeAndTap)
{
    EXPECT_EQ(run("tree\n"),
        "Window (0,0,320,568)\n"
        "  Label (20,60,280,21) \"Hello\"\n"
        "  TextField (20,100,280,31) \"\" placeholder=\"Your name\"\n"
        "  Button (20,150,280,44) \"Say hi\" #7\n");

    std::string out = run("type \"Your name\" Ann Lee\nreturn\ntap \"Say hi\"\n");
    EXPECT_NE(out.find("Label (20,60,280,21) \"Hi, Ann Lee\""), std::string::npos);
    EXPECT_EQ(out.find("error"), std::string::npos);
}

TEST_F(ConsoleTest, reportsErrorsAndStopsAtQuit)
{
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
    console.addCommand("greet", "greet <name>          set the greeting",
        [&](const std::vector<std::string>& arguments, kit::testing::UiDriver&) -> kit::Status {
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
