/*
 * Checks a container that shows one of several child controllers under a row of segments. Each
 * child writes its appearance calls to a journal shared with the test, and take() empties that
 * journal, so a check sees what happened since the one before. Layout and start index are tested
 * on a bare controller, while the swapping of children needs a window and a navigation controller
 * so that touches and transitions reach it.
 */
#include "Parent/CustomSegmentsViewController.h"

#include "Custom/CustomSegmentedControl.h"
#include "tests/Custom/SegmentTestSupport.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Button.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationController.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::ViewController;
using zelmora::testing::segmentButtons;

namespace {

using Journal = std::vector<std::string>;

// Logs its appearance calls as "title.event", for example "A.willAppear". The title doubles as the
// segment's caption.
class Child : public ViewController {
public:
    Child(std::string name, std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) { setTitle(std::move(name)); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }

private:
    void note(const char* what) { m_journal->push_back(title() + "." + what); }
    std::shared_ptr<Journal> m_journal;
};

class Segments : public CustomSegmentsViewController {
public:
    Segments(std::vector<std::string> names, std::shared_ptr<Journal> journal)
        : m_names(std::move(names))
        , m_journal(std::move(journal))
    {
    }
    // The container calls this to get its children; one child is made per name, in the order of
    // the segments.
    std::vector<std::shared_ptr<ViewController>> segmentedViewControllerContent() override
    {
        std::vector<std::shared_ptr<ViewController>> children;
        for (auto& name : m_names)
            children.push_back(std::make_shared<Child>(name, m_journal));
        return children;
    }

private:
    std::vector<std::string> m_names;
    std::shared_ptr<Journal> m_journal;
};

struct CustomSegmentsTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<kit::ui::Window> window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());

    std::shared_ptr<Segments> make(std::vector<std::string> names)
    {
        return std::make_shared<Segments>(std::move(names), journal);
    }
    // Returns the entries so far and leaves the journal empty for the next step.
    Journal take() { return std::exchange(*journal, {}); }
    // Sends a real touch through the window, so the container must be on screen first. The point
    // (10, 10) inside the button is converted to window coordinates, and an index past the
    // segments makes at() throw.
    void tapSegment(Segments& segments, int index)
    {
        auto button = segmentButtons(segments.segmentedControl()).at(index);
        auto center = button->convertPointToView({ 10, 10 }, nullptr);
        window->touchDispatcher().touchesBegan({ center });
        window->touchDispatcher().touchesEnded();
    }
};

} // namespace

TEST_F(CustomSegmentsTest, segmentsShareTheWidthBetweenTheMargins)
{
    struct Case {
        kit::ui::DeviceConfiguration device;
        size_t children;
        double segmentWidth;
        kit::ui::Rect control;
    };
    // The control is as wide as its segments plus one point between neighbours: 3 * 102 + 2 = 308,
    // 2 * 154 + 1 = 309 and 3 * 238 + 2 = 716. Segment widths are whole numbers, so a small rest
    // can remain on the right.
    const Case cases[] = {
        { kit::ui::DeviceConfiguration::phone4Inch(), 3, 102, { 5, 5, 308, 30 } },
        { kit::ui::DeviceConfiguration::phone4Inch(), 2, 154, { 5, 5, 309, 30 } },
        { kit::ui::DeviceConfiguration::tablet(), 3, 238, { 25, 5, 716, 30 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.children);
        // The device must be set before the view loads, because the view takes its width from the
        // screen.
        kit::ui::Device::configure(c.device);
        auto segments = make(std::vector<std::string>(c.children, "X"));
        segments->view(); // As wide as the screen.
        EXPECT_EQ(segments->segmentedControl()->frame(), c.control);
        EXPECT_EQ(segmentButtons(segments->segmentedControl())[0]->frame().width(), c.segmentWidth);
        EXPECT_EQ(segments->segmentedControl()->tag(), 9000);
    }
}

TEST_F(CustomSegmentsTest, anInitialIndexPastTheChildrenStartsOnTheFirst)
{
    auto segments = make({ "A", "B" });
    // Set before the view loads, since loading picks the first child. Index 5 with two children
    // falls back to 0.
    segments->setInitIndex(5);
    segments->view();
    EXPECT_EQ(segments->segmentedControl()->selectedSegmentIndex(), 0);
    EXPECT_EQ(segments->activeViewController()->title(), "A");
    std::vector<std::string> titles;
    for (const auto& button : segmentButtons(segments->segmentedControl()))
        titles.push_back(button->titleForState(kit::ui::ControlState::Normal));
    EXPECT_EQ(titles, (std::vector<std::string> { "A", "B" }));
    // The first child gets its appearance calls as the container loads, even without a window.
    EXPECT_EQ(take(), (Journal { "A.willAppear", "A.didAppear" }));

    auto second = make({ "A", "B" });
    second->setInitIndex(1);
    second->view();
    EXPECT_EQ(second->activeViewController()->title(), "B");
    auto content = second->activeViewController()->view()->superview(); // The area below the segments.
    ASSERT_NE(content, nullptr);
    // The control ends at 5 + 30 = 35 and another 5 points follow, so the content starts at 40.
    EXPECT_EQ(content->frame(), kit::ui::Rect(0, 40, 320, 508));
}

TEST_F(CustomSegmentsTest, swappingChildrenRunsTheirAppearanceCallsInOrder)
{
    auto segments = make({ "A", "B" });
    segments->setEdgesForExtendedLayout(kit::ui::RectEdge::None); // Keeps the row below the bar.
    auto navigation = kit::ui::NavigationController::create(segments);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Drops the calls from the first showing, so the checks below see just the swaps.
    take();

    tapSegment(*segments, 1);
    // The old child finishes leaving before the new one starts to appear.
    EXPECT_EQ(take(), (Journal { "A.willDisappear", "A.didDisappear", "B.willAppear", "B.didAppear" }));
    auto content = segments->activeViewController()->view()->superview();
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(segments->activeViewController()->view()->frame(), content->bounds());
    EXPECT_EQ(content->subviews().size(), 1u); // A's view left.

    tapSegment(*segments, 1); // The shown segment: the same steps for the same child.
    EXPECT_EQ(take(), (Journal { "B.willDisappear", "B.didDisappear", "B.willAppear", "B.didAppear" }));

    // Without animation both halves of the disappearance come at once. The animated pop reports
    // willAppear at once and didAppear only when the transition's time has passed.
    navigation->pushViewController(ViewController::create(), false); // Only the shown child hears it.
    EXPECT_EQ(take(), (Journal { "B.willDisappear", "B.didDisappear" }));
    navigation->popViewControllerAnimated(true);
    EXPECT_EQ(take(), (Journal { "B.willAppear" }));
    kit::RunLoop::main().advance(kit::ui::ViewController::transitionDuration);
    EXPECT_EQ(take(), (Journal { "B.didAppear" }));
    // The child finds the navigation controller through its container, so it can push pages
    // itself.
    EXPECT_EQ(segments->activeViewController()->navigationController(), navigation);
}
