/*
 * Drives a page control through touches, property changes and drawing, and checks the page it ends
 * on, the events it sends and the dots it paints. The fixture hosts the control in a root view, so
 * a tap goes through the touch dispatcher as a real one would. Selection is read back either from
 * the current page or from the colour of the drawn dots.
 */
#include "Common/ImpressPageControl.h"

#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/TouchDispatcher.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::Color;

namespace {

struct ImpressPageControlTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<kit::ui::View> root = kit::ui::View::create({ 0, 0, 320, 480 });
    std::shared_ptr<ImpressPageControl> dots = ImpressPageControl::create({ 0, 100, 200, 36 });
    kit::ui::TouchDispatcher touches { root };
    int valueChanges = 0;

    void SetUp() override
    {
        root->addSubview(dots);
        dots->addTarget(kit::ui::ControlEvent::ValueChanged, [this] { ++valueChanges; });
    }
    // The x is in root coordinates, which match the control's own because it starts at x 0; with a
    // width of 200 its halves meet at 100. The y of 110 lies inside its span of 100 to 136.
    void tap(double x)
    {
        touches.touchesBegan({ { x, 110 } });
        touches.touchesEnded();
    }
    // std::get throws on any other kind of command, so this also requires that the control draws
    // nothing but filled paths.
    std::vector<kit::ui::draw::FillPath> drawnDots()
    {
        kit::ui::DrawingContext context(dots->bounds());
        dots->draw(context);
        std::vector<kit::ui::draw::FillPath> found;
        for (const auto& command : context.drawingCommands())
            found.push_back(std::get<kit::ui::draw::FillPath>(command));
        return found;
    }
};

} // namespace

TEST_F(ImpressPageControlTest, tapsStepPagesAndAlwaysSendValueChanged)
{
    struct Case {
        int pages;
        int current;
        bool wrap;
        double x;
        int expected;
    };
    const Case cases[] = {
        { 5, 4, true, 150, 0 },
        { 5, 4, false, 150, 4 },
        { 5, 0, true, 50, 4 },
        { 5, 0, false, 100, 0 }, // The middle counts as the left half.
        { 5, 2, false, 101, 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.current) + (c.wrap ? " wrap" : "") + " at " + std::to_string(c.x));
        dots->setNumberOfPages(c.pages);
        dots->setWrap(c.wrap);
        dots->setCurrentPage(c.current);
        // Cleared after the setup, so that only the tap can count.
        valueChanges = 0;
        tap(c.x);
        EXPECT_EQ(dots->currentPage(), c.expected);
        // One event is due even where the page stays put, as on page 4 of 5 without wrap.
        EXPECT_EQ(valueChanges, 1);
    }
}

TEST_F(ImpressPageControlTest, fewerPagesPullTheCurrentPageDown)
{
    dots->setNumberOfPages(10);
    dots->setCurrentPage(7);
    dots->setNumberOfPages(3);
    EXPECT_EQ(dots->currentPage(), 2);
    dots->setNumberOfPages(0);
    EXPECT_EQ(dots->currentPage(), 0); // Never a page before the first.
    dots->setNumberOfPages(4);
    EXPECT_EQ(drawnDots()[0].color, Color::black());
}

TEST_F(ImpressPageControlTest, theRowOfDotsIsCentredWithTheCurrentOneSelected)
{
    dots->setNumberOfPages(5);
    dots->setCurrentPage(1);
    // Five dots of 6 and four gaps of 10 make 70.
    EXPECT_EQ(dots->sizeForNumberOfPages(5), kit::ui::Size(70, 36));
    auto found = drawnDots();
    ASSERT_EQ(found.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The row starts at (200 - 70) / 2 = 65, steps by 6 + 10 = 16, and sits at (36 - 6) / 2 =
        // 15 from the top.
        EXPECT_EQ(found[i].path.bounds(), kit::ui::Rect(65 + i * 16, 15, 6, 6));
        EXPECT_EQ(found[i].color, i == 1 ? Color::black() : Color::black().withAlphaComponent(0.25));
    }
}

TEST_F(ImpressPageControlTest, aSinglePageHidesOnlyWhenAsked)
{
    dots->setNumberOfPages(1);
    ASSERT_EQ(drawnDots().size(), 1u);
    EXPECT_EQ(drawnDots()[0].color, Color::black());
    dots->setHidesForSinglePage(true);
    EXPECT_TRUE(drawnDots().empty());
    dots->setNumberOfPages(0);
    dots->setHidesForSinglePage(false);
    EXPECT_TRUE(drawnDots().empty());
}
