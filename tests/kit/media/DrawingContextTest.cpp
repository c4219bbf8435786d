/*
 * Checks that drawing calls are recorded as a list of commands, and that replaying the list onto
 * an ImageContext paints the expected pixels. Some tests compare the recorded commands with a list
 * written by hand; others replay them onto a small canvas at scale 1, where one point is one
 * pixel, and read single pixels back. Between them they cover the state that colours, line width,
 * clips and save/restore carry from one command to the next, and the way text is fitted to a
 * width.
 */
#include "kit/ui/DrawingContext.h"

#include "kit/media/ImageContext.h"

#include <gtest/gtest.h>

#include <functional>

using kit::ui::Color;
using kit::ui::DrawingCommand;
using kit::ui::DrawingContext;
using kit::ui::Font;
using kit::ui::Image;
using kit::ui::LineBreakMode;
using kit::ui::Path;
using kit::ui::Point;
using kit::ui::Rect;
using kit::ui::Size;
using kit::ui::TextAlignment;
namespace draw = kit::ui::draw;

namespace {

// 0.4 × 255 is 102, the byte value the replay test looks for in fully covered pixels of the name.
const Color NAME_GREY = Color::rgb(0.4, 0.4, 0.4);
const Color LINE_GREY = Color::rgb(0.6, 0.6, 0.6);

// Scale 1 makes the image's size in points equal its size in pixels, which the boxes and clip
// widths below depend on.
std::shared_ptr<Image> solidImage(int width, int height, std::array<std::uint8_t, 4> rgba)
{
    auto image = std::make_shared<Image>(width, height, 1);
    for (size_t i = 0; i < image->rgba().size(); i += 4)
        std::copy(rgba.begin(), rgba.end(), image->rgba().begin() + static_cast<std::ptrdiff_t>(i));
    return image;
}

// A small member row drawn the way custom views draw: avatar, name, a grey line of profile text,
// and stars clipped to a rating.
struct MemberRow {
    std::shared_ptr<Image> avatar;
    std::shared_ptr<Image> stars;
    std::string name;
    std::string line;
    // Rating out of five; the clip in draw() shows this many fifths of the stars' width.
    int level = 0;

    void draw(DrawingContext& context) const
    {
        context.drawImage(avatar, { 10, 10, 55, 67 });
        context.setColor(NAME_GREY);
        context.drawText(name, Point { 70, 10 }, Font::boldSystemFont(17));
        context.setColor(LINE_GREY);
        context.drawText(line, Point { 70, 40 }, 200, Font::systemFont(12), LineBreakMode::TruncatingTail);
        // Saving first confines the clip to the stars. Without the restore, the last text at y 80
        // would fall outside the clip, which ends at y 74 for the sample row, and vanish.
        context.saveGState();
        // With level 3 and stars 50 points wide the clip is 3 × 50 / 5 = 30 points, so it runs
        // from x 70 to 100.
        context.clipToRect({ 70, 64, level * stars->size().width / 5, stars->size().height });
        context.drawImageAtPoint(stars, { 70, 64 });
        context.restoreGState();
        context.drawText(line, Point { 70, 80 }, Font::systemFont(12)); // Still line grey.
    }
};

// The avatar has the size of the box it is drawn in, so it is painted unscaled and its pixels stay
// pure blue.
MemberRow sampleRow()
{
    return { solidImage(55, 67, { 0, 0, 255, 255 }), solidImage(50, 10, { 255, 200, 0, 255 }), "Anna",
        "28 years, Berlin, 170 cm, never married", 3 };
}

} // namespace

TEST(DrawingContext, aCustomDrawnViewRecordsItsDisplayList)
{
    auto row = sampleRow();
    DrawingContext context({ 0, 0, 320, 100 });
    row.draw(context);
    // Measured rather than written out, since text drawn at a point without a width is recorded
    // with its measured size as its box.
    auto nameSize = kit::ui::TextMeasurer::sizeOfText("Anna", Font::boldSystemFont(17));
    auto lineSize = kit::ui::TextMeasurer::sizeOfText(row.line, Font::systemFont(12));
    // One setColor() records two commands, fill and stroke. Text drawn with a width of 200 keeps
    // that width and one line's height as its box, and drawImageAtPoint() becomes a DrawImage with
    // the picture's own size. Each DrawText also carries its colour, so it can be read without
    // following the state before it.
    const std::vector<DrawingCommand> expected {
        draw::DrawImage { row.avatar, { 10, 10, 55, 67 }, 1 },
        draw::SetFillColor { NAME_GREY },
        draw::SetStrokeColor { NAME_GREY },
        draw::DrawText { "Anna", { { 70, 10 }, nameSize }, Font::boldSystemFont(17), NAME_GREY, LineBreakMode::Clip, TextAlignment::Left, true },
        draw::SetFillColor { LINE_GREY },
        draw::SetStrokeColor { LINE_GREY },
        draw::DrawText { row.line, { 70, 40, 200, kit::ui::TextMeasurer::lineHeight(Font::systemFont(12)) }, Font::systemFont(12),
            LINE_GREY, LineBreakMode::TruncatingTail, TextAlignment::Left, true },
        draw::SaveState {},
        draw::ClipToRect { { 70, 64, 30, 10 } },
        draw::DrawImage { row.stars, { 70, 64, 50, 10 }, 1 },
        draw::RestoreState {},
        draw::DrawText { row.line, { { 70, 80 }, lineSize }, Font::systemFont(12), LINE_GREY, LineBreakMode::Clip, TextAlignment::Left, true },
    };
    EXPECT_EQ(context.commands(), expected);
    // Of the twelve commands, two images and three texts paint something; the colour, clip, save
    // and restore commands are left out.
    EXPECT_EQ(context.drawingCommands().size(), 5u);
    EXPECT_EQ(kit::ui::describe(context.commands()[8]), "clipToRect 70 64 30 10");
}

TEST(DrawingContext, replayPaintsTheSamePicture)
{
    auto row = sampleRow();
    DrawingContext recorded({ 0, 0, 320, 100 });
    row.draw(recorded);
    // The canvas is not opaque, so a pixel nothing painted keeps alpha 0 and can be told from a
    // painted one.
    kit::ui::ImageContext canvas({ 320, 100 }, false, 1);
    recorded.replay(canvas);
    auto image = canvas.image();
    EXPECT_EQ(image->pixelAt(30, 40), (std::array<std::uint8_t, 4> { 0, 0, 255, 255 }));  // Avatar.
    EXPECT_EQ(image->pixelAt(85, 68), (std::array<std::uint8_t, 4> { 255, 200, 0, 255 })); // Three stars...
    // x 105 lies inside the stars' picture, which spans 70 to 120, but past the clip's edge at
    // 100. It stays clear only if the clip is replayed too.
    EXPECT_EQ(image->pixelAt(105, 68)[3], 0);                                              // ...not five.
    // Glyph edges are antialiased, so any ink is counted apart from fully covered pixels, where
    // the colour can be compared exactly. Lower bounds keep the test independent of the exact
    // glyph shapes.
    int namePixels = 0, greyOnly = 0;
    for (int y = 10; y < 30; ++y) {
        for (int x = 70; x < 120; ++x) {
            auto p = image->pixelAt(x, y);
            namePixels += p[3] > 0;
            greyOnly += p[3] == 255 && p[0] == 102 && p[1] == 102 && p[2] == 102;
        }
    }
    EXPECT_GT(namePixels, 40);
    EXPECT_GT(greyOnly, 10);
}

// A pattern colour (a header's tiled background) fills a rectangle or a path with its image
// repeated from the drawing's origin, never with black; what lies outside the shape stays clear.
TEST(DrawingContext, aPatternColourFillsWithItsImageTiled)
{
    auto tile = std::make_shared<Image>(4, 4, 1);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            std::array<std::uint8_t, 4> pixel = x < 2 ? std::array<std::uint8_t, 4> { 255, 0, 0, 255 }
                                                      : std::array<std::uint8_t, 4> { 0, 0, 255, 255 };
            // The first 4 is the tile's width in pixels, the last the bytes in each pixel.
            std::copy(pixel.begin(), pixel.end(), tile->rgba().begin() + (y * 4 + x) * 4);
        }
    }
    // Both entries cover the same area, so one set of pixel checks serves the rectangle fill and
    // the path fill.
    const struct {
        const char* shape;
        std::function<void(DrawingContext&)> fill;
    } shapes[] = {
        { "rectangle",
            [](DrawingContext& context) {
                context.fillRect({ 3, 3, 10, 6 });
            } },
        { "path",
            [](DrawingContext& context) {
                context.fillPath(Path::rect({ 3, 3, 10, 6 }));
            } },
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.shape);
        DrawingContext recorded({ 0, 0, 16, 12 });
        recorded.setFillColor(Color::colorWithPatternImage(tile));
        shape.fill(recorded);
        kit::ui::ImageContext canvas({ 16, 12 }, false, 1);
        recorded.replay(canvas);
        auto image = canvas.image();
        const std::array<std::uint8_t, 4> red { 255, 0, 0, 255 }, blue { 0, 0, 255, 255 };
        EXPECT_EQ(image->pixelAt(3, 3), blue); // Column 3 of the first tile, not the tile's first.
        // The tile repeats every 4 columns from x 0: columns 4 and 12 leave remainder 0 and are
        // red, column 7 leaves 3 and is blue. A tile laid from the shape's corner at (3, 3) would
        // turn these round.
        EXPECT_EQ(image->pixelAt(4, 5), red);
        EXPECT_EQ(image->pixelAt(7, 8), blue);
        EXPECT_EQ(image->pixelAt(12, 4), red);
        // The shape covers x 3 to 12 and y 3 to 8, so this pixel and the next two lie just outside
        // its left, right and bottom edges.
        EXPECT_EQ(image->pixelAt(2, 3)[3], 0);
        EXPECT_EQ(image->pixelAt(13, 4)[3], 0);
        EXPECT_EQ(image->pixelAt(5, 9)[3], 0);
    }
}

TEST(DrawingContext, stateCarriesAcrossCommandsAndRestores)
{
    DrawingContext context;
    context.fillRect({ 0, 0, 1, 1 }); // Black before anything is set.
    context.setFillColor(Color::rgb(1, 0, 0));
    // Set before the save, so the restore leaves it in force for the stroke at the end.
    context.setLineWidth(3);
    context.saveGState();
    context.setFillColor(Color::rgb(0, 1, 0));
    context.fillEllipse({ 0, 0, 4, 4 });
    context.restoreGState();
    context.restoreGState(); // Unbalanced: neither applied nor recorded.
    context.fillRect({ 1, 1, 1, 1 });
    // Black, because setFillColor() changes the fill alone, unlike setColor(), which sets the
    // stroke as well.
    context.strokePath(Path::line({ 0, 0 }, { 5, 5 }));
    const std::vector<DrawingCommand> expected {
        draw::FillRect { { 0, 0, 1, 1 }, Color::black() },
        draw::FillPath { Path::ellipse({ 0, 0, 4, 4 }), kit::ui::FillRule::NonZero, Color::rgb(0, 1, 0) },
        draw::FillRect { { 1, 1, 1, 1 }, Color::rgb(1, 0, 0) },
        draw::StrokePath { Path::line({ 0, 0 }, { 5, 5 }), Color::black(), 3 },
    };
    // Each drawing command holds the colour in force when it was recorded: green inside the saved
    // state, red again after it. The ellipse is recorded as a filled path.
    EXPECT_EQ(context.drawingCommands(), expected);
    // Two restores were called but one is recorded. An extra one in the list could, on replay,
    // undo a state that the canvas's owner had saved.
    EXPECT_EQ(std::count(context.commands().begin(), context.commands().end(), DrawingCommand { draw::RestoreState {} }), 1);
}

TEST(DrawingContext, anAppendedDrawingStartsFromAFreshStateNotTheOnesColours)
{
    DrawingContext view({ 0, 0, 4, 4 });
    view.setFillColor(Color::whiteColor());
    view.fillRect({ 0, 0, 4, 4 }); // The view's background.
    DrawingContext own({ 0, 0, 4, 4 });
    own.fillRect({ 1, 1, 2, 2 }); // Sets no colour: black, as a fresh context's.
    // The view's fill is white here. If the appended drawing took it over, its square would be
    // white on white and the check at (1, 1) would fail.
    view.append(own);
    view.fillRect({ 3, 3, 1, 1 }); // And the view's own colour once the drawing is done.
    kit::ui::ImageContext canvas({ 4, 4 }, false, 1);
    view.replay(canvas);
    auto image = canvas.image();
    EXPECT_EQ(image->pixelAt(1, 1), (std::array<std::uint8_t, 4> { 0, 0, 0, 255 }));
    // This pixel is outside the appended square, so it turns black only if that drawing's default
    // colour leaks into the view's last fill.
    EXPECT_EQ(image->pixelAt(3, 3), (std::array<std::uint8_t, 4> { 255, 255, 255, 255 }));
}

TEST(DrawingContext, textThatIsTooWideShrinksThenTruncates)
{
    const std::string text = "The quick brown fox";
    struct Case {
        double width;
        double actualSize;
    };
    // The font starts at 17 points and may shrink to 8. A width of 200 needs no change, 120 is met
    // at 13, and at 60 the size stops at 8 and truncation does the rest.
    for (auto c : { Case { 200, 17 }, Case { 120, 13 }, Case { 60, 8 } }) {
        SCOPED_TRACE(c.width);
        DrawingContext context;
        double actual = 0;
        auto size = context.drawText(text, Point { 0, 0 }, c.width, Font::systemFont(17), 8, &actual, LineBreakMode::TruncatingTail);
        EXPECT_EQ(actual, c.actualSize);
        EXPECT_LE(size.width, c.width);
        // std::get throws if the last command is not a DrawText, so the test also fails when
        // something else is recorded after the text.
        const auto& command = std::get<draw::DrawText>(context.commands().back());
        // The command holds the size already shrunk, not the 17 points asked for, so a replay
        // draws at the size reported to the caller.
        EXPECT_EQ(command.font.pointSize, c.actualSize);
    }
    DrawingContext wrapped;
    auto size = wrapped.drawText(text, Rect { 0, 0, 100, 100 }, Font::systemFont(17), LineBreakMode::WordWrap, TextAlignment::Center);
    // The result is the space the wrapped lines take, not the 100 by 100 box offered; centring
    // does not widen it.
    EXPECT_EQ(size, (Size { 74, 38 }));
}
