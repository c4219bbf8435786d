#include "kit/media/ImageContext.h"

#include "kit/media/ScreenScale.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <thread>

using kit::ui::Color;
using kit::ui::EdgeInsets;
using kit::ui::FillRule;
using kit::ui::Font;
using kit::ui::Gradient;
using kit::ui::Image;
using kit::ui::ImageContext;
using kit::ui::Path;
using kit::ui::Point;
using kit::ui::Rect;
using kit::ui::Size;

namespace {

using Rgba = std::array<int, 4>;

Rgba at(const Image& image, int x, int y)
{
    auto p = image.pixelAt(x, y);
    return { p[0], p[1], p[2], p[3] };
}

int alphaAt(const Image& image, int x, int y) { return image.pixelAt(x, y)[3]; }

double coveredArea(const Image& image)
{
    double sum = 0;
    for (int y = 0; y < image.pixelHeight(); ++y) {
        for (int x = 0; x < image.pixelWidth(); ++x)
            sum += alphaAt(image, x, y) / 255.0;
    }
    return sum;
}

Image solid(int width, int height, std::array<std::uint8_t, 4> color)
{
    Image image(width, height, 1);
    for (size_t i = 0; i < image.rgba().size(); i += 4)
        std::copy(color.begin(), color.end(), image.rgba().begin() + static_cast<std::ptrdiff_t>(i));
    return image;
}

} // namespace

TEST(ImageContext, rectanglesLandOnPixelsAtScalesOneAndTwo)
{
    struct Case {
        double scale;
        int pixels;
        int insideX;
        int outsideX;
    };
    const Case cases[] = { { 1, 10, 3, 6 }, { 2, 20, 6, 12 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.scale);
        ImageContext context({ 10, 10 }, false, c.scale);
        context.setFillColor(Color::rgb(1, 0, 0));
        context.fillRect({ 2, 2, 4, 4 });
        auto image = context.image();
        EXPECT_EQ(image->pixelWidth(), c.pixels);
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(at(*image, c.insideX, c.insideX), (Rgba { 255, 0, 0, 255 }));
        EXPECT_EQ(alphaAt(*image, c.outsideX, c.outsideX), 0);
    }
    kit::media::setMainScreenScale(2);
    EXPECT_EQ(ImageContext({ 3, 3 }, false, 0).image()->pixelWidth(), 6); // Scale 0: the screen's.
}

TEST(ImageContext, edgesAreAntialiasedByCoverage)
{
    ImageContext context({ 4, 4 }, false, 1);
    context.fillRect({ 0, 0, 2.5, 4 });
    auto image = context.image();
    EXPECT_EQ(alphaAt(*image, 1, 1), 255);
    EXPECT_NEAR(alphaAt(*image, 2, 1), 128, 1);
    EXPECT_EQ(alphaAt(*image, 3, 1), 0);
}

TEST(ImageContext, filledShapesCoverTheirArea)
{
    struct Case {
        const char* name;
        Path path;
        double area;
    };
    Path arc;
    arc.moveTo({ 20, 20 });
    arc.addArc({ 20, 20 }, 10, 0, std::numbers::pi / 2, true); // A quarter pie, clockwise as shown.
    arc.closePath();
    const Case cases[] = {
        { "ellipse", Path::ellipse({ 5, 5, 30, 20 }), std::numbers::pi * 15 * 10 },
        { "rounded rect", Path::roundedRect({ 0, 0, 40, 20 }, 5), 40 * 20 - (4 - std::numbers::pi) * 25 },
        { "triangle", Path::polygon({ { 0, 0 }, { 40, 0 }, { 0, 40 } }), 800 },
        { "quarter pie", arc, std::numbers::pi * 100 / 4 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ImageContext context({ 40, 40 }, false, 1);
        context.fillPath(c.path);
        EXPECT_NEAR(coveredArea(*context.image()), c.area, c.area * 0.01);
    }
    ImageContext context({ 40, 40 }, false, 1);
    context.fillPath(arc);
    EXPECT_EQ(alphaAt(*context.image(), 25, 25), 255); // Below right of the centre: y grows downwards.
    EXPECT_EQ(alphaAt(*context.image(), 25, 15), 0);
}

TEST(ImageContext, fillRulesDifferOnOverlaps)
{
    Path path = Path::rect({ 0, 0, 20, 20 });
    path.append(Path::rect({ 5, 5, 10, 10 }));
    struct Case {
        FillRule rule;
        int centreAlpha;
    };
    for (const auto& c : { Case { FillRule::NonZero, 255 }, Case { FillRule::EvenOdd, 0 } }) {
        ImageContext context({ 20, 20 }, false, 1);
        context.fillPath(path, c.rule);
        EXPECT_EQ(alphaAt(*context.image(), 10, 10), c.centreAlpha);
        EXPECT_EQ(alphaAt(*context.image(), 2, 2), 255);
    }
}

TEST(ImageContext, strokesCoverHalfTheLineWidthEachSideWithMiterCorners)
{
    ImageContext context({ 20, 20 }, false, 1);
    context.setLineWidth(2);
    context.setStrokeColor(Color::rgb(0, 0, 1));
    context.strokeRect({ 4, 4, 12, 12 });
    auto image = context.image();
    EXPECT_EQ(at(*image, 10, 3), (Rgba { 0, 0, 255, 255 })); // Outside half of the top edge.
    EXPECT_EQ(alphaAt(*image, 10, 4), 255);                    // Inside half.
    EXPECT_EQ(alphaAt(*image, 10, 5), 0);
    EXPECT_EQ(alphaAt(*image, 3, 3), 255); // The corner is square (miter), not cut.
    EXPECT_NEAR(coveredArea(*image), 14 * 14 - 10 * 10, 1);
}

TEST(ImageContext, clipsNarrowAndRestoreBringsThemBack)
{
    ImageContext context({ 20, 20 }, false, 1);
    context.saveGState();
    context.clipToEllipse({ 0, 0, 20, 20 });
    context.clipToRect({ 0, 0, 10, 20 });
    context.fillRect({ 0, 0, 20, 20 });
    auto clipped = context.image();
    EXPECT_EQ(alphaAt(*clipped, 5, 10), 255);
    EXPECT_EQ(alphaAt(*clipped, 15, 10), 0); // Outside the rectangle.
    EXPECT_EQ(alphaAt(*clipped, 0, 0), 0);   // Outside the ellipse.
    context.restoreGState();
    context.restoreGState(); // Unbalanced: ignored.
    context.fillRect({ 0, 0, 20, 20 });
    EXPECT_EQ(alphaAt(*context.image(), 15, 10), 255);
}

TEST(ImageContext, roundedRectClipCutsOnlyTheCorners)
{
    ImageContext context({ 20, 20 }, false, 1);
    context.clipToRoundedRect({ 0, 0, 20, 20 }, 6);
    context.fillRect({ 0, 0, 20, 20 });
    auto image = context.image();
    EXPECT_EQ(alphaAt(*image, 0, 0), 0);
    EXPECT_EQ(alphaAt(*image, 19, 19), 0);
    EXPECT_EQ(alphaAt(*image, 10, 0), 255);
    EXPECT_EQ(alphaAt(*image, 0, 10), 255);
}

TEST(ImageContext, fillColourAndStateTravelWithSaveAndRestore)
{
    ImageContext context({ 4, 1 }, false, 1);
    context.setFillColor(Color::rgb(0, 1, 0));
    context.fillRect({ 0, 0, 1, 1 });
    context.saveGState();
    context.setFillColor(Color::rgb(1, 0, 0));
    context.setAlpha(0.5);
    context.fillRect({ 1, 0, 1, 1 });
    context.restoreGState();
    context.fillRect({ 2, 0, 1, 1 }); // Green again, full alpha.
    auto image = context.image();
    EXPECT_EQ(at(*image, 0, 0), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(at(*image, 1, 0), (Rgba { 255, 0, 0, 128 }));
    EXPECT_EQ(at(*image, 2, 0), (Rgba { 0, 255, 0, 255 }));
}

TEST(ImageContext, linearGradientWithThreeStops)
{
    ImageContext context({ 101, 1 }, false, 1);
    auto gradient = Gradient::withColors({ Color::rgb(1, 0, 0), Color::rgb(0, 1, 0), Color::rgb(0, 0, 1) });
    context.drawLinearGradient(gradient, { 0.5, 0 }, { 100.5, 0 },
        kit::ui::GradientDrawsBeforeStartLocation | kit::ui::GradientDrawsAfterEndLocation);
    auto image = context.image();
    EXPECT_EQ(at(*image, 0, 0), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(at(*image, 25, 0), (Rgba { 128, 128, 0, 255 }));
    EXPECT_EQ(at(*image, 50, 0), (Rgba { 0, 255, 0, 255 }));
    EXPECT_EQ(at(*image, 100, 0), (Rgba { 0, 0, 255, 255 }));

    ImageContext unextended({ 10, 1 }, false, 1);
    unextended.drawLinearGradient(gradient, { 2, 0 }, { 8, 0 });
    EXPECT_EQ(alphaAt(*unextended.image(), 0, 0), 0); // Not past the start without the option.
    EXPECT_EQ(alphaAt(*unextended.image(), 2, 0), 255);
    EXPECT_EQ(alphaAt(*unextended.image(), 8, 0), 0); // Nor past the end.
    ImageContext extended({ 10, 1 }, false, 1);
    extended.drawLinearGradient(gradient, { 2, 0 }, { 8, 0 }, kit::ui::GradientDrawsBeforeStartLocation);
    EXPECT_EQ(at(*extended.image(), 0, 0), (Rgba { 255, 0, 0, 255 }));
}

TEST(ImageContext, tallGradientsAndPicturesKeepEveryRowInPlace)
{
    // Taller than the bands a canvas takes them in: a row drawn at the wrong height shows.
    const int height = 100;
    ImageContext gradientContext({ 2, height }, false, 1);
    gradientContext.drawLinearGradient(Gradient::withColors({ Color::black(), Color::rgb(1, 1, 1) }), { 0, 0 },
        { 0, height });
    Image column(1, height, 1);
    for (int y = 0; y < height; ++y) {
        auto* p = &column.rgba()[static_cast<size_t>(y) * 4];
        p[0] = static_cast<std::uint8_t>(y * 2);
        p[3] = 255;
    }
    ImageContext pictureContext({ 1, height }, false, 1);
    pictureContext.drawImage(column, { 0, 0, 1, height }, 0.5);
    auto gradient = gradientContext.image(), picture = pictureContext.image();
    for (int y = 0; y < height; ++y) {
        EXPECT_NEAR(at(*gradient, 1, y)[0], 255 * (y + 0.5) / height, 1) << "gradient row " << y;
        EXPECT_NEAR(at(*picture, 0, y)[0], y * 2, 1) << "picture row " << y;
        EXPECT_NEAR(at(*picture, 0, y)[3], 127.5, 0.5) << "picture row " << y;
    }
}

TEST(ImageContext, shadowFallsAtTheOffsetAndSpreadsWithTheBlur)
{
    ImageContext context({ 40, 40 }, false, 1);
    context.setShadowWithColor({ 10, 10 }, 4, Color::black());
    context.setFillColor(Color::rgb(1, 1, 1));
    context.fillRect({ 5, 5, 10, 10 });
    auto image = context.image();
    EXPECT_EQ(at(*image, 10, 10), (Rgba { 255, 255, 255, 255 })); // The shape over its shadow.
    EXPECT_EQ(at(*image, 20, 20)[0], 0);                            // The shadow's core: black,
    EXPECT_GT(alphaAt(*image, 20, 20), 240);                        // 2.5 sigma from its edges.
    EXPECT_GT(alphaAt(*image, 27, 20), 0);                          // Blurred past the edge (x 25)...
    EXPECT_LT(alphaAt(*image, 27, 20), 128);
    EXPECT_EQ(alphaAt(*image, 35, 20), 0);                          // ...but not beyond 3 sigma.
    context.setShadowWithColor({}, 0, std::nullopt);
    context.fillRect({ 30, 0, 5, 5 });
    EXPECT_EQ(alphaAt(*context.image(), 32, 7), 0);
}

TEST(ImageContext, imagesStretchIntoTheirRect)
{
    Image source(2, 1, 1, { 255, 0, 0, 255, 0, 0, 255, 255 });
    ImageContext context({ 8, 4 }, false, 1);
    context.drawImage(source, { 0, 0, 8, 4 });
    auto image = context.image();
    EXPECT_EQ(at(*image, 0, 2), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(at(*image, 7, 2), (Rgba { 0, 0, 255, 255 }));
    context.drawImageAtPoint(solid(2, 2, { 0, 255, 0, 255 }), { 3, 1 }, 1);
    EXPECT_EQ(at(*context.image(), 4, 2), (Rgba { 0, 255, 0, 255 }));
}

TEST(ImageContext, capInsetsKeepTheCornersUnscaled)
{
    auto source = solid(9, 9, { 0, 0, 255, 255 }); // Blue middle, red 3-pixel corners.
    for (int y = 0; y < 9; ++y) {
        for (int x = 0; x < 9; ++x) {
            if ((x < 3 || x >= 6) && (y < 3 || y >= 6)) {
                auto* p = &source.rgba()[static_cast<size_t>(y * 9 + x) * 4];
                p[0] = 255;
                p[2] = 0;
            }
        }
    }
    auto resizable = source.resizableImageWithCapInsets({ 3, 3, 3, 3 });
    ImageContext context({ 30, 30 }, false, 1);
    context.drawImage(*resizable, { 0, 0, 30, 30 });
    auto image = context.image();
    EXPECT_EQ(at(*image, 1, 1), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(at(*image, 28, 28), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(at(*image, 15, 15), (Rgba { 0, 0, 255, 255 }));
    EXPECT_EQ(at(*image, 15, 1), (Rgba { 0, 0, 255, 255 })); // An edge stretched, not a corner.
}

// Screens stretch small pictures with caps as large as the picture (or larger), and boxes that end
// between pixels: nothing may read past the raster.
TEST(ImageContext, stretchedImagesWithOversizedCapsStayInsideTheRaster)
{
    auto source = solid(4, 4, { 0, 0, 255, 255 });
    const EdgeInsets caps[] = { { 0, 3, 0, 3 }, { 0, 4, 0, 4 }, { 0, 6, 0, 1 }, { 2, 5, 3, 5 } };
    const Rect boxes[] = { { 0, 0, 30, 30 }, { 0.4, 0.6, 29.3, 7.7 }, { -3.5, 2.2, 40, 3 } };
    for (const auto& insets : caps) {
        for (const auto& box : boxes) {
            ImageContext context({ 30, 30 }, false, 2);
            context.drawImage(*source.resizableImageWithCapInsets(insets), box);
            EXPECT_EQ(context.image()->pixelWidth(), 60);
        }
    }
}

// Where the pieces of a stretched picture meet inside a pixel, each covers only part of it and the
// background shows through: a light line across a button at a scale that is not whole. Every pixel
// inside an opaque stretched picture is opaque, whatever the scale, the place or a quarter turn.
TEST(ImageContext, stretchedPicturesHaveNoSeamsAtAnyScale)
{
    auto source = solid(9, 9, { 30, 60, 200, 255 });
    auto button = source.resizableImageWithCapInsets({ 3, 4, 3, 2 });
    struct Case {
        double scale;
        Rect box;
        bool turned;
    } cases[] = {
        { 1.71875, { 10.3, 20.45, 100.2, 44 }, false },
        { 1.5, { 3.1, 7.7, 61.3, 30.9 }, false },
        { 1.3, { 0.5, 0.5, 40, 12.6 }, false },
        { 2, { 11.25, 4.75, 50.5, 20.25 }, false },
        { 1.71875, { 10.3, 5.45, 60.2, 30 }, true },
    };
    for (const auto& c : cases) {
        ImageContext context({ 130, 80 }, false, c.scale);
        if (c.turned) { // A quarter turn anticlockwise about the box's corner, as a turned list row.
            context.translateCTM(c.box.minX(), c.box.minY() + c.box.width());
            context.concatCTM(kit::ui::AffineTransform::makeRotation(-std::numbers::pi / 2));
            context.translateCTM(-c.box.minX(), -c.box.minY());
        }
        context.drawImage(*button, c.box);
        auto drawn = context.image();
        auto device = context.currentTransform();
        auto corner = [&device](double x, double y) {
            return Point { device.a * x + device.c * y + device.tx, device.b * x + device.d * y + device.ty };
        };
        Point a = corner(c.box.minX(), c.box.minY()), b = corner(c.box.maxX(), c.box.maxY());
        int left = int(std::ceil(std::min(a.x, b.x))), right = int(std::floor(std::max(a.x, b.x)));
        int top = int(std::ceil(std::min(a.y, b.y))), bottom = int(std::floor(std::max(a.y, b.y)));
        ASSERT_GT(right - left, 20) << c.scale;
        int seams = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x)
                seams += alphaAt(*drawn, x, y) < 255 ? 1 : 0;
        }
        EXPECT_EQ(seams, 0) << "scale " << c.scale << " box " << c.box.minX() << "," << c.box.minY()
                            << (c.turned ? " turned" : "");
    }
}

TEST(ImageContext, textIsDrawnInTheFillColourWithinItsMeasuredBox)
{
    ImageContext context({ 100, 30 }, false, 1);
    context.setFillColor(Color::rgb(1, 0, 0));
    auto font = Font::boldSystemFont(17);
    context.drawText("Hello", Point { 5, 5 }, font);
    auto image = context.image();
    auto size = kit::ui::TextMeasurer::sizeOfText("Hello", font);
    int inside = 0, outside = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 100; ++x) {
            bool inBox = x >= 5 && x < 5 + size.width && y >= 5 && y < 5 + size.height;
            if (alphaAt(*image, x, y) > 0)
                (inBox ? inside : outside)++;
            if (alphaAt(*image, x, y) == 255) {
                EXPECT_EQ(at(*image, x, y)[0], 255);
            }
        }
    }
    EXPECT_GT(inside, 50);
    EXPECT_EQ(outside, 0);
}

// Each character comes from the face that has it (Chinese and emoji from the fallbacks) and is
// drawn within the advance it was measured to take.
TEST(ImageContext, charactersOfEveryFaceAreDrawnWhereTheyWereMeasured)
{
    auto font = Font::systemFont(20);
    ImageContext context({ 80, 30 }, false, 1);
    context.setFillColor(Color::rgb(0, 0, 0));
    context.drawText("A分😀\u0379", Point { 2, 2 }, font);
    auto image = context.image();
    auto inkIn = [&](double from, double to) {
        int ink = 0, coloured = 0;
        for (int y = 0; y < 30; ++y) {
            for (int x = static_cast<int>(std::floor(from)); x < static_cast<int>(std::ceil(to)); ++x) {
                auto pixel = at(*image, x, y);
                ink += pixel[3] > 0;
                coloured += std::max({ pixel[0], pixel[1], pixel[2] }) - std::min({ pixel[0], pixel[1], pixel[2] })
                    > 100;
            }
        }
        return std::pair { ink, coloured };
    };
    double x = 2;
    for (const char* character : { "A", "分", "😀" }) {
        SCOPED_TRACE(character);
        double width = kit::ui::TextMeasurer::widthOfText(character, font);
        auto [ink, coloured] = inkIn(x, x + width);
        EXPECT_GT(ink, 40);
        EXPECT_EQ(coloured > 0, std::string(character) == "😀"); // Emoji keep their colours.
        x += width;
    }
    // The character no face has is drawn as a box, where it was measured.
    double missing = kit::ui::TextMeasurer::widthOfText("\u0379", font);
    EXPECT_GT(missing, 5);
    EXPECT_GT(inkIn(x, x + missing).first, 20);
    EXPECT_EQ(inkIn(x + missing + 1, 80).first, 0);
}

TEST(ImageContext, textStylesReachTheFallbackFaces)
{
    auto drawn = [](const char* text, const Font& font, Color color) {
        ImageContext context({ 40, 30 }, false, 1);
        context.setFillColor(color);
        context.drawText(text, Point { 2, 2 }, font);
        return context.takeImage();
    };
    auto black = Color::rgb(0, 0, 0);
    // Chinese has no bold face of its own: bold text draws it emboldened.
    EXPECT_GT(coveredArea(*drawn("分", Font::boldSystemFont(20), black)),
        1.1 * coveredArea(*drawn("分", Font::systemFont(20), black)));
    // Colour glyphs fade with the text's colour as other glyphs do.
    auto maximumAlpha = [](const Image& image) {
        int most = 0;
        for (int y = 0; y < image.pixelHeight(); ++y) {
            for (int x = 0; x < image.pixelWidth(); ++x)
                most = std::max(most, alphaAt(image, x, y));
        }
        return most;
    };
    EXPECT_EQ(maximumAlpha(*drawn("😀", Font::systemFont(20), black)), 255);
    EXPECT_NEAR(maximumAlpha(*drawn("😀", Font::systemFont(20), Color::rgb(0, 0, 0, 0.5))), 128, 2);
}

// An opaque canvas keeps no alpha of its own: fills, pictures and clearing blend over black.
TEST(ImageContext, opaqueContextsHaveNoTransparency)
{
    ImageContext context({ 3, 2 }, true, 1);
    context.setFillColor(Color::rgb(1, 1, 1, 0.5));
    context.fillRect({ 0, 0, 2, 1 });
    context.clearRect({ 1, 0, 1, 1 });
    context.drawImage(Image(1, 1, 1, std::vector<std::uint8_t> { 255, 0, 0, 128 }), { 2, 1, 1, 1 });
    auto image = context.image();
    EXPECT_EQ(at(*image, 0, 0), (Rgba { 128, 128, 128, 255 }));
    EXPECT_EQ(at(*image, 1, 0), (Rgba { 0, 0, 0, 255 }));
    EXPECT_EQ(at(*image, 1, 1), (Rgba { 0, 0, 0, 255 }));
    EXPECT_EQ(at(*image, 2, 1), (Rgba { 128, 0, 0, 255 }));
    EXPECT_FALSE(image->hasAlpha());
}

// Taking the picture turns the canvas's own floats into its bytes, in place: the bytes must be
// those image() makes, pixel for pixel, opaque or not, and the spent context must draw nothing.
TEST(ImageContext, takingTheImageGivesTheSameBytesAsCopyingIt)
{
    for (bool opaque : { false, true }) {
        SCOPED_TRACE(opaque ? "opaque" : "transparent");
        ImageContext context({ 7, 5 }, opaque, 2);
        context.setFillColor(Color::rgb(0.2, 0.6, 0.9, 0.7));
        context.fillEllipse({ 0.5, 0.25, 6, 4.5 });
        context.setFillColor(Color::rgb(1, 0.3, 0, 0.4));
        context.fillRect({ 2, 1, 5, 4 });
        auto copied = context.image();
        auto taken = context.takeImage();
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->pixelWidth(), 14);
        EXPECT_EQ(taken->pixelHeight(), 10);
        EXPECT_EQ(taken->scale(), 2);
        EXPECT_EQ(taken->rgba(), copied->rgba());
        context.fillRect({ 0, 0, 7, 5 });
        EXPECT_EQ(context.image()->rgba().size(), 0u);
    }
    // A canvas that belongs to someone else keeps its pixels: the picture is a copy.
    auto kept = std::make_shared<kit::ui::Bitmap>(2, 2, false, 1);
    ImageContext overKept(kept);
    overKept.setFillColor(Color::rgb(0, 1, 0, 0.5));
    overKept.fillRect({ 0, 0, 2, 2 });
    auto taken = overKept.takeImage();
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->pixelAt(1, 1), kept->pixelAt(1, 1));
    EXPECT_EQ(kept->pixelAt(1, 1)[3], 128);
}

namespace {

struct ScenePictures {
    Image photo { 5, 4, 1 };
    std::shared_ptr<Image> large = std::make_shared<Image>(64, 48, 2);
    std::shared_ptr<Image> capped;

    ScenePictures()
    {
        for (size_t i = 0; i < photo.rgba().size(); ++i)
            photo.rgba()[i] = static_cast<std::uint8_t>(i * 37 % 256);
        for (size_t i = 0; i < large->rgba().size(); ++i)
            large->rgba()[i] = static_cast<std::uint8_t>((i * 13 + i / 256) % 256);
        capped = large->resizableImageWithCapInsets({ 6, 5, 6, 5 });
    }
};

// Something of every kind a screen draws: edges, clips, shadows, pictures (stretched, capped,
// under a transform) and glyphs.
void drawScene(ImageContext& context, const ScenePictures& pictures)
{
    const auto& photo = pictures.photo;
    const auto& large = pictures.large;
    const auto& capped = pictures.capped;

    context.drawLinearGradient(Gradient::withColors({ Color::rgb(0.9, 0.2, 0.1), Color::rgb(0.1, 0.3, 0.8, 0.6) }),
        { 0, 3 }, { 10, 50 });
    context.saveGState();
    context.clipToRoundedRect({ 2.5, 4.25, 44, 38 }, 7);
    context.setShadowWithColor({ 2, 3 }, 3, Color::rgb(0.1, 0, 0.4, 0.7));
    context.setFillColor(Color::rgb(0.2, 0.8, 0.4, 0.9));
    context.fillEllipse({ 6.3, 8.7, 20, 17 });
    context.drawImage(photo, { 20.5, 14.2, 13, 9.6 }, 0.8);
    context.drawText("Ag bands", { 4, 21.6 }, Font::boldSystemFont(9));
    context.setShadowWithColor({}, 0, std::nullopt);
    context.drawText("wrapped text over rows", { 3, 27, 30, 20 }, Font::systemFont(7), kit::ui::LineBreakMode::WordWrap,
        kit::ui::TextAlignment::Center);
    context.restoreGState();
    context.saveGState();
    context.translateCTM(1.5, 0.75);
    context.scaleCTM(1.25, 0.8);
    context.clipToEllipse({ 0, 30, 40, 30 });
    context.setAlpha(0.7);
    context.drawImage(*large, { 3, 31, 30, 20 });
    context.drawImage(*large, { 20, 40, 9, 7 });
    context.restoreGState();
    context.drawImageAtPoint(*large, { 24.5, 2 });
    context.drawImage(*capped, { 30, 20, 17, 33 });
    context.setStrokeColor(Color::rgb(1, 1, 0.2, 0.8));
    context.setLineWidth(1.7);
    context.strokePath(Path::line({ 1, 1 }, { 47, 53 }));
    context.strokeRect({ 8.5, 35.5, 12, 11 });
    context.clearRect({ 40, 5.5, 6, 9 });
    context.setShadow({ -1, -4 }, 5);
    context.setFillColor(Color::rgb(0.5, 0.5, 1));
    context.fillPath(Path::roundedRect({ 33, 43, 12, 10 }, 3), FillRule::EvenOdd);
}

} // namespace

// Pictures go to background queues (filters, decoders) while the screen draws: contexts on several
// threads at once, sharing pictures and faces, each give the bytes one context alone gives.
TEST(ImageContext, contextsOnSeveralThreadsDrawWhatOneDrawsAlone)
{
    const Size size { 48, 55 };
    auto drawn = [&](const ScenePictures& pictures) {
        ImageContext context(size, false, 2);
        drawScene(context, pictures);
        return context.takeImage();
    };
    auto alone = drawn(ScenePictures {});
    ScenePictures shared; // Converted for drawing by whichever thread comes first.
    std::vector<std::shared_ptr<Image>> results(6);
    std::vector<std::thread> threads;
    for (auto& result : results)
        threads.emplace_back([&] { result = drawn(shared); });
    for (auto& thread : threads)
        thread.join();
    for (const auto& result : results)
        EXPECT_TRUE(result->rgba() == alone->rgba());
}

// Views turned about their centre are drawn through the whole transform, not its scale alone.
TEST(ImageContext, turnedDrawingLandsWhereTheTransformPutsIt)
{
    ImageContext context({ 30, 30 }, false, 2);
    context.translateCTM(20, 0);
    context.concatCTM(kit::ui::AffineTransform::makeRotation(std::numbers::pi / 2));
    context.setFillColor(Color::rgb(1, 0, 0));
    context.fillRect({ 0, 0, 10, 5 }); // Turned a quarter clockwise: x 15..20, y 0..10.
    Image dot(1, 1, 1, std::vector<std::uint8_t> { 0, 0, 255, 255 });
    context.drawImage(dot, { 0, 6, 2, 2 }); // Lands at x 12..14, y 0..2.
    auto image = context.image();
    EXPECT_EQ(at(*image, 35, 10), (Rgba { 255, 0, 0, 255 }));
    EXPECT_EQ(at(*image, 35, 25), (Rgba { 0, 0, 0, 0 }));
    EXPECT_EQ(at(*image, 25, 10), (Rgba { 0, 0, 0, 0 }));
    EXPECT_EQ(at(*image, 26, 2), (Rgba { 0, 0, 255, 255 }));
    auto transform = context.currentTransform();
    EXPECT_NEAR(transform.apply({ 10, 5 }).x, 30, 1e-9); // Points to pixels: (20 - 5) × 2.
    EXPECT_NEAR(transform.apply({ 10, 5 }).y, 20, 1e-9);
}

// A picture shown on every frame is made ready for drawing once, and again only when its pixels
// are written.
TEST(ImageContext, aPictureIsConvertedOnceUntilItsPixelsChange)
{
    Image picture(1, 1, 1, std::vector<std::uint8_t> { 255, 0, 0, 255 });
    ImageContext context({ 1, 1 }, false, 1);
    context.drawImage(picture, { 0, 0, 1, 1 });
    auto first = picture.bitmap();
    context.drawImage(picture, { 0, 0, 1, 1 });
    EXPECT_EQ(picture.bitmap(), first);
    EXPECT_EQ(picture.resizableImageWithCapInsets({})->bitmap(), first); // Its copies share it.
    picture.rgba()[1] = 255;
    context.drawImage(picture, { 0, 0, 1, 1 });
    EXPECT_EQ(at(*context.image(), 0, 0), (Rgba { 255, 255, 0, 255 }));
}

// A kept picture (the screen's) is drawn over, not cleared, and shows what each context adds.
TEST(ImageContext, contextsOverAKeptBitmapDrawOverItsPixels)
{
    auto kept = std::make_shared<kit::ui::Bitmap>(4, 2, true, 2);
    {
        ImageContext context(kept);
        EXPECT_EQ(context.size(), (Size { 2, 1 }));
        context.setFillColor(Color::rgb(0, 0, 1));
        context.fillRect({ 0, 0, 2, 1 });
    }
    ImageContext context(kept);
    context.clipToRect({ 1, 0, 1, 1 });
    context.setFillColor(Color::rgb(1, 0, 0));
    context.fillRect({ 0, 0, 2, 1 });
    EXPECT_EQ(kept->pixelAt(0, 0), (std::array<std::uint8_t, 4> { 0, 0, 255, 255 }));
    EXPECT_EQ(kept->pixelAt(3, 1), (std::array<std::uint8_t, 4> { 255, 0, 0, 255 }));
    auto copy = kept->toImage();
    EXPECT_EQ(copy->scale(), 2);
    EXPECT_EQ(copy->pixelAt(3, 1), kept->pixelAt(3, 1));
}

namespace {

// Fine detail in every channel, so that any sample taken a part of a pixel off shows.
Image noisy(int width, int height)
{
    Image image(width, height, 1);
    for (size_t i = 0; i < image.rgba().size(); ++i)
        image.rgba()[i] = static_cast<std::uint8_t>((i * 97 + i / 7 * 31) % 256);
    for (size_t i = 3; i < image.rgba().size(); i += 8)
        image.rgba()[i] = 255;
    return image;
}

} // namespace

// Content moved by whole pixels keeps its pixels: a picture drawn that much further along, to any
// size and at any part of a pixel, must come out as the same samples, shifted, for the moved
// pixels to equal the picture drawn afresh there.
TEST(ImageContext, aPictureMovedByWholePixelsDrawsTheSameSamplesShifted)
{
    struct Placement {
        const char* name;
        int width, height; // The picture's pixels.
        Rect rect;         // Where it is drawn, in points.
        double scale;
    };
    const Placement placements[] = {
        { "scaled down to parts of a point", 181, 223, { 13.3, 21.7, 55.5, 67.25 }, 2 },
        { "scaled down a little", 61, 47, { 2.25, 3.4, 29.1, 22.6 }, 2 },
        { "scaled up", 9, 7, { 4.6, 1.15, 23.3, 17.9 }, 2 },
        { "at scale 3, a third of a point off", 120, 90, { 10.0 / 3, 7.0 / 3, 40.1, 30.3 }, 3 },
        { "scaled up at scale 3", 13, 11, { 0.7, 5.9, 21.5, 17.2 }, 3 },
        { "its own size on a part of a pixel", 30, 20, { 3.1, 2.3, 15, 10 }, 2 },
    };
    for (const auto& placement : placements) {
        auto picture = noisy(placement.width, placement.height);
        for (int shift : { 1, 3, 17, 64 }) {
            SCOPED_TRACE(std::string(placement.name) + ", moved by " + std::to_string(shift) + " pixels");
            double points = shift / placement.scale;
            Size size { placement.rect.maxX() + points + 2, placement.rect.maxY() + points + 2 };
            ImageContext here(size, false, placement.scale), further(size, false, placement.scale);
            here.drawImage(picture, placement.rect);
            // As a view further along draws it: its origin in the transform, the picture in its bounds.
            further.translateCTM(points + 0.5, points + 0.25);
            further.drawImage(picture, placement.rect.offsetBy(-0.5, -0.25));
            auto before = here.image(), after = further.image();
            int differing = 0;
            for (int y = 0; y + shift < after->pixelHeight(); ++y) {
                for (int x = 0; x + shift < after->pixelWidth(); ++x)
                    differing += at(*before, x, y) != at(*after, x + shift, y + shift);
            }
            EXPECT_EQ(differing, 0);
        }
    }
}
