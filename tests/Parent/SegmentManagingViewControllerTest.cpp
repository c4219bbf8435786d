/*
 * Checks a screen that shows one child at a time, chosen by a segmented control in its navigation
 * bar. The managed screen and its children write to one shared journal, which gives the order of
 * their appearance calls across the swap. Tests find the control through the navigation item and
 * the visible child through the subviews, so they need no access to the screen's own fields. The
 * view must be loaded first, as both are read right after that.
 */
#include "Parent/SegmentManagingViewController.h"

#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SegmentedControl.h"
#include "kit/ui/View.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::ViewController;

namespace {

using Journal = std::vector<std::string>;

// The name becomes the title, which serves as the prefix of each journal entry and as the text the
// tests expect on the back button.
class SegmentChild : public ViewController {
public:
    SegmentChild(std::string name, std::shared_ptr<Journal> journal)
        : m_journal(std::move(journal))
    {
        setTitle(std::move(name));
    }
    void viewWillAppear(bool) override { m_journal->push_back(title() + ".willAppear"); }
    void viewDidDisappear(bool) override { m_journal->push_back(title() + ".didDisappear"); }

private:
    // Shared with the other child and the test, so entries from both children fall into one
    // sequence.
    std::shared_ptr<Journal> m_journal;
};

class Managed : public SegmentManagingViewController {
public:
    explicit Managed(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) { }
    std::vector<std::shared_ptr<ViewController>> segmentedViewControllerContent() override
    {
        // Near comes first, so it is segment 0 and the child shown on loading; Far is segment 1.
        return { std::make_shared<SegmentChild>("Near", m_journal), std::make_shared<SegmentChild>("Far", m_journal) };
    }

private:
    std::shared_ptr<Journal> m_journal;
};

struct SegmentManagingTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;

    // The control the screen lays in its navigation bar.
    static std::shared_ptr<kit::ui::SegmentedControl> control(ViewController& managed)
    {
        return std::dynamic_pointer_cast<kit::ui::SegmentedControl>(managed.navigationItem()->titleView());
    }
    // The children whose views lie on the screen.
    static std::vector<std::shared_ptr<ViewController>> shown(ViewController& managed)
    {
        std::vector<std::shared_ptr<ViewController>> children;
        for (const auto& view : managed.view()->subviews()) {
            // Views that answer with the managed screen itself, or with no controller, are not
            // children and are left out.
            if (auto child = view->viewController(); child && child.get() != &managed)
                children.push_back(child);
        }
        return children;
    }
};

} // namespace

TEST_F(SegmentManagingTest, theControlSwapsChildrenAndNamesTheBackButton)
{
    auto journal = std::make_shared<Journal>();
    auto managed = std::make_shared<Managed>(journal);
    managed->view();
    auto segments = control(*managed);
    ASSERT_NE(segments, nullptr);
    ASSERT_EQ(shown(*managed).size(), 1u);
    EXPECT_EQ(shown(*managed)[0]->title(), "Near");
    EXPECT_EQ(managed->navigationItem()->backBarButtonItem()->title(), "Near");

    // The index is set before the event is sent, because the screen has to find the new choice
    // when it handles ValueChanged.
    segments->setSelectedSegmentIndex(1);
    segments->sendActionsForControlEvents(kit::ui::ControlEvent::ValueChanged);
    // The first entry dates from loading the view. In the swap, the old child is told it has gone
    // before the new one is told it will appear.
    EXPECT_EQ(*journal, (Journal { "Near.willAppear", "Near.didDisappear", "Far.willAppear" }));
    ASSERT_EQ(shown(*managed).size(), 1u); // Near's view left the screen.
    EXPECT_EQ(shown(*managed)[0]->title(), "Far");
    EXPECT_EQ(managed->navigationItem()->backBarButtonItem()->title(), "Far");
}

TEST_F(SegmentManagingTest, theBaseChildrenKeepTheirOwnFrames)
{
    // Uses the class without a subclass, so the two children are the ones it supplies itself.
    auto managed = SegmentManagingViewController::create();
    managed->view();
    ASSERT_NE(control(*managed), nullptr);
    EXPECT_EQ(control(*managed)->numberOfSegments(), 2);
    ASSERT_EQ(shown(*managed).size(), 1u);
    // The child's view starts at y 100 and is 400 high; the managing screen adds it without
    // stretching it to its own bounds.
    EXPECT_EQ(shown(*managed)[0]->view()->frame(), kit::ui::Rect(0, 100, 320, 400));
}
