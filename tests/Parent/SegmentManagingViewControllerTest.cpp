#include "Parent/SegmentManagingViewController.h"

#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/SegmentedControl.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::ViewController;

namespace {

using Journal = std::vector<std::string>;

class Child : public ViewController {
public:
    Child(std::string name, std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) { setTitle(std::move(name)); }
    void viewWillAppear(bool) override { m_journal->push_back(title() + ".willAppear"); }
    void viewDidDisappear(bool) override { m_journal->push_back(title() + ".didDisappear"); }

private:
    std::shared_ptr<Journal> m_journal;
};

class Managed : public SegmentManagingViewController {
public:
    explicit Managed(std::shared_ptr<Journal> journal) : m_journal(std::move(journal)) { }
    std::vector<std::shared_ptr<ViewController>> segmentedViewControllerContent() override
    {
        return { std::make_shared<Child>("Near", m_journal), std::make_shared<Child>("Far", m_journal) };
    }

private:
    std::shared_ptr<Journal> m_journal;
};

struct SegmentManagingTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
};

} // namespace

TEST_F(SegmentManagingTest, theControlSwapsChildrenAndNamesTheBackButton)
{
    auto journal = std::make_shared<Journal>();
    auto managed = std::make_shared<Managed>(journal);
    managed->view();
    EXPECT_EQ(managed->navigationItem()->titleView(), managed->segmentedControl());
    EXPECT_EQ(managed->activeViewController()->title(), "Near");
    EXPECT_EQ(managed->navigationItem()->backBarButtonItem()->title(), "Near");

    managed->segmentedControl()->setSelectedSegmentIndex(1);
    managed->segmentedControl()->sendActionsForControlEvents(kit::ui::ControlEvent::ValueChanged);
    EXPECT_EQ(*journal, (Journal { "Near.willAppear", "Near.didDisappear", "Far.willAppear" }));
    EXPECT_EQ(managed->activeViewController()->view()->superview(), managed->view());
    EXPECT_EQ(managed->segmentedViewControllers()[0]->view()->superview(), nullptr);
    EXPECT_EQ(managed->navigationItem()->backBarButtonItem()->title(), "Far");
}

TEST_F(SegmentManagingTest, theBaseChildrenKeepTheirOwnFrames)
{
    auto managed = SegmentManagingViewController::create();
    managed->view();
    EXPECT_EQ(managed->segmentedViewControllers().size(), 2u);
    EXPECT_EQ(managed->activeViewController()->view()->frame(), kit::ui::Rect(0, 100, 320, 400));
}
