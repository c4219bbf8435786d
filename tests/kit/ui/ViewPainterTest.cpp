#include "kit/ui/ViewPainter.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Layer.h"
#include "kit/ui/View.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace kit::ui;

namespace {

using Rgba = std::array<std::uint8_t, 4>;

const Rgba kRed { 255, 0, 0, 255 };
const Rgba kBlue { 0, 0, 255, 255 };
const Rgba kGreen { 0, 255, 0, 255 };
const Rgba kWhite { 255, 255, 255, 255 };

struct ViewPainterTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<View> root = View::create({ 0, 0, 100, 100 });

    void SetUp() override { root->setBackgroundColor(Color::whiteColor()); }
    Rgba at(double x, double y) const
    {
        return ViewPainter::ofView(*root, 1)->pixelAt(static_cast<int>(x), static_cast<int>(y));
    }
};

// Leaves a state of its own open, narrowed to a corner, as a careless draw() may.
class UnbalancedView : public View {
public:
    using View::View;
    void draw(DrawingContext& context) override
    {
        context.saveGState();
        context.clipToRect({ 0, 0, 1, 1 });
    }
};

// Fills the top left 10 x 10 of its bounds' coordinates.
class CornerView : public View {
public:
    using View::View;
    void draw(DrawingContext& context) override
    {
        context.setFillColor(Color::rgb(0, 0, 1));
        context.fillRect({ 0, 0, 10, 10 });
    }
};

} // namespace

// A list turned on its side (a horizontal row of a vertical table): its first rows lie at the left
// end, turned, not squashed into the strip's height.
TEST_F(ViewPainterTest, aTurnedViewIsDrawnTurnedAboutItsCentre)
{
    auto strip = View::create();
    strip->setTransform(AffineTransform::makeRotation(-std::numbers::pi / 2));
    strip->setFrame({ 0, 40, 100, 20 }); // Bounds 20 x 100: the rows run down its bounds.
    strip->setBackgroundColor(Color::rgb(1, 0, 0));
    auto firstRow = View::create({ 0, 0, 20, 30 });
    firstRow->setBackgroundColor(Color::rgb(0, 0, 1));
    strip->addSubview(firstRow);
    root->addSubview(strip);
    EXPECT_EQ(at(15, 50), kBlue);
    EXPECT_EQ(at(15, 58), kBlue);
    EXPECT_EQ(at(80, 50), kRed);
    EXPECT_EQ(at(50, 35), kWhite);

    strip->setTransform(AffineTransform::makeScale(0.5, 0.5)); // Standing, at half size about its centre:
    EXPECT_EQ(at(50, 30), kBlue);                              // x 45..55, y 25..75.
    EXPECT_EQ(at(50, 60), kRed);
    EXPECT_EQ(at(50, 20), kWhite);
    EXPECT_EQ(at(40, 50), kWhite);
}

// Free sublayers (arrows, gradients) show with their position and transform, over the view's
// subviews.
TEST_F(ViewPainterTest, freeSublayersAreDrawnWithTheirTransform)
{
    auto host = View::create({ 0, 0, 100, 100 });
    host->addSubview(View::create({ 0, 0, 100, 100 }));
    host->subviews().front()->setBackgroundColor(Color::rgb(0, 0, 1));
    root->addSubview(host);
    auto diamond = Layer::create();
    diamond->setBounds({ 0, 0, 10, 10 });
    diamond->setPosition({ 80, 80 });
    diamond->setAffineTransform(AffineTransform::makeRotation(std::numbers::pi / 4));
    diamond->setBackgroundColor(Color::rgb(0, 1, 0));
    host->layer().addSublayer(diamond);
    EXPECT_EQ(at(80, 80), kGreen);
    EXPECT_EQ(at(80, 74), kGreen);    // Past the unturned square's top edge (75).
    EXPECT_EQ(at(75.5, 75.5), kBlue); // The unturned square's corner.
}

// What one view's drawing leaves open must not narrow the views drawn after it.
TEST_F(ViewPainterTest, aViewsOpenStateEndsWithItsDrawing)
{
    auto careless = std::make_shared<UnbalancedView>(Rect { 30, 0, 10, 10 });
    careless->setClipsToBounds(true);
    root->addSubview(careless);
    auto after = View::create({ 50, 50, 20, 20 });
    after->setBackgroundColor(Color::rgb(1, 0, 0));
    root->addSubview(after);
    EXPECT_EQ(at(60, 60), kRed);
}

// A view draws in its bounds' coordinates, as its subviews lie: scrolled (or resting under a bar's
// inset) its own drawing moves with them.
TEST_F(ViewPainterTest, aViewsDrawingLiesInItsBoundsCoordinates)
{
    auto scrolled = std::make_shared<CornerView>(Rect { 0, 0, 100, 100 });
    scrolled->setClipsToBounds(true);
    auto mark = View::create({ 20, 0, 10, 10 });
    mark->setBackgroundColor(Color::rgb(1, 0, 0));
    scrolled->addSubview(mark);
    root->addSubview(scrolled);
    scrolled->setBounds({ 0, -40, 100, 100 });
    EXPECT_EQ(at(5, 45), kBlue);
    EXPECT_EQ(at(25, 45), kRed);
    EXPECT_EQ(at(5, 5), kWhite);
}
