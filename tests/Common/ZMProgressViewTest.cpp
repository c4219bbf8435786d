/*
 * Checks a progress view made of two stacked bar pictures and two labels: its layout, the growth
 * of the fill, and setters called away from the main thread. Each test gets a reset platform and a
 * fresh 100 by 100 view, and finds the two pictures by their order among the image views.
 */
#include "Common/ZMProgressView.h"

#include "kit/foundation/RunLoop.h"
#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace zelmora;

namespace {

struct ZMProgressViewTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<ZMProgressView> box = ZMProgressView::create({ 0, 0, 100, 100 });

    // Runs `work` on a worker thread while the main loop turns, and answers once it returned.
    void onWorker(const std::function<void()>& work)
    {
        std::atomic<bool> returned = false;
        std::thread worker([&] {
            work();
            returned = true;
        });
        // The loop has to turn before the join: a setter called on the worker waits for the main
        // loop, so joining first would leave both threads waiting for each other.
        EXPECT_TRUE(kit::RunLoop::main().runUntil([&] { return returned.load(); }, 10));
        worker.join();
    }

    // The bar: its empty picture first, the filled part over it.
    std::shared_ptr<kit::ui::ImageView> emptyBar() const
    {
        return kit::testing::UiDriver(box).findByType<kit::ui::ImageView>(0);
    }
    std::shared_ptr<kit::ui::ImageView> filled() const
    {
        return kit::testing::UiDriver(box).findByType<kit::ui::ImageView>(1);
    }
};

} // namespace

TEST_F(ZMProgressViewTest, theFillGrowsUpwardsFromTheBottomOfTheEmptyBar)
{
    // A width of 29 centred in 100 starts at 35.5; the bottom edge is 62 + 24 = 86, where the fill
    // of height 0 also ends.
    EXPECT_EQ(emptyBar()->frame(), kit::ui::Rect(35.5, 62, 29, 24));
    EXPECT_EQ(filled()->frame().height(), 0);
    EXPECT_EQ(filled()->frame().maxY(), 86);
    EXPECT_EQ(box->prgressLable()->center(), kit::ui::Point(50, 37));
    EXPECT_EQ(box->descLable()->center(), kit::ui::Point(50, 18));

    box->setProgressRate(0.5);
    // Half of 24 is 12, and the top moves to 86 - 12 = 74 so that the bottom edge stays put.
    EXPECT_EQ(filled()->frame(), kit::ui::Rect(35.5, 74, 29, 12));
    box->setProgressRate(1);
    EXPECT_EQ(filled()->frame(), emptyBar()->frame());
}

TEST_F(ZMProgressViewTest, settersFromAWorkerReturnOnlyOnceTheMainLoopAppliedThem)
{
    double heightSeenByWorker = -1;
    std::string textSeenByWorker;
    bool ranOnMain = false;
    auto fill = filled();
    onWorker([&] {
        box->setProgressRate(0.25);
        box->setZmPrgressStr("25%");
        // Nothing else touches the view now: the main loop only waits for this thread.
        heightSeenByWorker = fill->frame().height();
        textSeenByWorker = box->prgressLable()->text();
        kit::RunLoop::main().invokeAndWait([&] { ranOnMain = kit::RunLoop::main().isLoopThread(); });
    });
    // A quarter of 24 is 6; the initial -1 would show that the worker never read the height.
    EXPECT_EQ(heightSeenByWorker, 6);
    EXPECT_EQ(textSeenByWorker, "25%");
    EXPECT_TRUE(ranOnMain);
}

TEST_F(ZMProgressViewTest, aMissingProgressTextLeavesThePreviousOne)
{
    box->setZmPrgressStr("40%");
    box->setZmPrgressStr(std::nullopt);
    EXPECT_EQ(box->prgressLable()->text(), "40%");
}
