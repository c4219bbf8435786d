/*
 * Exercises the path from a GIF file to a playing animation or a resting first frame. The tests
 * write tiny files under the platform's root, create views on them and then drain the main run
 * loop, because the frames reach a view only there. What the view shows at that point depends on
 * its animated flag, so the tests set the flag, or call start and stop, both before and after
 * draining. Files that yield no frames close the set.
 */
#include "Custom/GifImageView.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/foundation/FileManager.h"
#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/TestSupport.h"
#include "tests/kit/media/GifWriter.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace zelmora {
namespace {

class GifImageViewTest : public ::testing::Test {
protected:
    // Inline mode is a static setting that outlives the fixture, so the destructor has to switch
    // it off again for the tests that follow.
    GifImageViewTest() { kit::DispatchQueue::setInlineMode(true); }
    ~GifImageViewTest() override { kit::DispatchQueue::setInlineMode(false); }

    // A 2 x 2 GIF file; a frame without a value has no delay entry.
    std::filesystem::path gifFile(const std::vector<std::optional<int>>& delayHundredths)
    {
        static const std::vector<std::uint8_t> palette { 255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255 };
        std::vector<testing_gif::Frame> frames;
        for (size_t i = 0; i < delayHundredths.size(); ++i) {
            // The palette holds four colours, so the index wraps: frame 4 is red again like frame
            // 0. Each frame is a single colour, and neighbouring frames still differ.
            auto index = static_cast<std::uint8_t>(i % 4);
            frames.push_back({ { index, index, index, index }, delayHundredths[i] });
        }
        return file(testing_gif::writeGif(2, 2, palette, frames));
    }

    std::filesystem::path file(const std::string& bytes)
    {
        // The counter gives files f0, f1 and so on, so two views in one test never read the same
        // file by accident.
        auto path = platform.root / ("f" + std::to_string(m_files++));
        EXPECT_FALSE(kit::FileManager::writeFileAtomically(path, bytes).isError());
        return path;
    }

    kit::testing::PlatformReset platform;
    kit::RunLoop& loop = kit::RunLoop::main();

private:
    int m_files = 0;
};

TEST_F(GifImageViewTest, aDecodedGifLoopsForEverOverTheSumOfItsDelays)
{
    struct Case {
        const char* name;
        std::vector<std::optional<int>> delays;
        float duration;
    };
    // Delays are in hundredths: 10 + 10 + 20 + 5 + 5 = 50 gives 0.5. A frame without a delay
    // counts as 0.1, so twelve of them give 1.2.
    const Case cases[] = {
        { "12 frames without delays", std::vector<std::optional<int>>(12), 1.2f },
        { "delays adding up to 0.5", { 10, 10, 20, 5, 5 }, 0.5f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto view = GifImageView::initWithFrame({ 0, 0, 40, 40 }, gifFile(c.delays));
        EXPECT_TRUE(view->animationImages().empty()); // Nothing until the frames come through the run loop.
        loop.runUntilIdle();
        EXPECT_TRUE(view->isAnimating());
        EXPECT_EQ(view->animationImages().size(), c.delays.size());
        EXPECT_EQ(view->imagesAry().size(), c.delays.size());
        EXPECT_FLOAT_EQ(static_cast<float>(view->animationDuration()), c.duration);
        EXPECT_EQ(view->animationRepeatCount(), 0);
        // Runs the clock far past both durations; a repeat count that meant a single round would
        // have ended the animation by now.
        loop.advance(60);
        EXPECT_TRUE(view->isAnimating());
    }
}

TEST_F(GifImageViewTest, theFlagWhenTheFramesArriveChoosesBetweenPlayingAndTheFirstFrame)
{
    auto still = GifImageView::initWithFrame({ 0, 0, 40, 40 }, gifFile({ {}, {}, {} }));
    still->setAnimated(false); // As the loading header does right after creating it.
    auto stopped = GifImageView::initWithFrame({ 0, 0, 40, 40 }, gifFile({ {}, {}, {} }));
    stopped->stopGifAnimation(); // Before decoding has ended.
    loop.runUntilIdle();
    for (const auto& view : { still, stopped }) {
        EXPECT_FALSE(view->isAnimating());
        // Asserted, not just expected, because front() below is undefined on an empty list.
        ASSERT_EQ(view->imagesAry().size(), 3u);
        EXPECT_EQ(view->image(), view->imagesAry().front());
    }

    // All three frames are already held, so playing starts in the call itself, without another
    // turn of the run loop.
    still->startGifAnimation();
    EXPECT_TRUE(still->isAnimating());
    EXPECT_TRUE(still->animated());
    EXPECT_EQ(still->animationImages().size(), 3u);
    still->stopGifAnimation();
    EXPECT_FALSE(still->isAnimating());
    EXPECT_EQ(still->imagesAry().size(), 3u); // The frames stay for a later start.
}

// A still view holds its first frame alone; the others come from the file when it starts to play.
TEST_F(GifImageViewTest, aStillViewDecodesTheRestOfItsFramesOnlyToPlayThem)
{
    auto path = gifFile({ 10, 20, 30 });
    auto still = GifImageView::stillWithFrame({ 0, 0, 40, 40 }, path);
    loop.runUntilIdle();
    EXPECT_FALSE(still->isAnimating());
    EXPECT_FALSE(still->animated());
    ASSERT_EQ(still->imagesAry().size(), 1u);
    EXPECT_EQ(still->image(), still->imagesAry().front());
    auto firstFrame = still->image()->rgba();

    still->startGifAnimation();
    EXPECT_TRUE(still->animated()); // At once, so a second tap does not start it again.
    loop.runUntilIdle();
    EXPECT_TRUE(still->isAnimating());
    EXPECT_EQ(still->animationImages().size(), 3u);
    EXPECT_FLOAT_EQ(static_cast<float>(still->animationDuration()), 0.6f);
    // Compares pixels rather than image pointers: the full decoding may replace the first frame's
    // object, but not the picture it shows.
    EXPECT_TRUE(still->imagesAry().front()->rgba() == firstFrame);

    still->stopGifAnimation();
    still->startGifAnimation(); // Every frame is held now: no second decoding.
    EXPECT_TRUE(still->isAnimating());
    EXPECT_EQ(still->animationImages().size(), 3u);

    // The start request must still bring in all three frames, while the later stop decides what is
    // shown: the first frame, at rest.
    auto stopped = GifImageView::stillWithFrame({ 0, 0, 40, 40 }, path);
    stopped->startGifAnimation(); // Before even the first frame is there...
    stopped->stopGifAnimation();  // ...and stopped again before the rest.
    loop.runUntilIdle();
    EXPECT_FALSE(stopped->isAnimating());
    EXPECT_EQ(stopped->imagesAry().size(), 3u);
    EXPECT_EQ(stopped->image(), stopped->imagesAry().front());
}

TEST_F(GifImageViewTest, aMissingFileOrBytesWithoutFramesLeaveTheViewEmpty)
{
    auto missing = GifImageView::initWithFrame({ 0, 0, 40, 40 }, platform.root / "no-such.gif");
    auto garbage = GifImageView::initWithFrame({ 0, 0, 40, 40 }, file("not a gif"));
    auto stillGarbage = GifImageView::initWithFrame({ 0, 0, 40, 40 }, file("not a gif"));
    // With the flag off the view would normally show the first frame, so an empty frame list needs
    // its own case on this path.
    stillGarbage->setAnimated(false);
    loop.runUntilIdle();
    for (const auto& view : { missing, garbage, stillGarbage }) {
        EXPECT_FALSE(view->image());
        EXPECT_FALSE(view->isAnimating());
        EXPECT_TRUE(view->imagesAry().empty());
        EXPECT_EQ(view->animationDuration(), 0);
    }
}

} // namespace
} // namespace zelmora
