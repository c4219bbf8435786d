// The visual check on screens built here, each with its fault, pictured and recorded as the
// gallery pictures and records a screen.

#include "tests/e2e/VisualCheck.h"

#include "kit/media/Bitmap.h"
#include "kit/media/FontMap.h"
#include "kit/media/Image.h"
#include "kit/media/ImageEncoder.h"
#include "kit/testing/ScreenRecord.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/AttributedString.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TextFrame.h"
#include "kit/ui/TextFramesetter.h"
#include "kit/ui/ViewPainter.h"
#include "kit/ui/Window.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

namespace e2e {
namespace {

using kit::ui::Color;
using kit::ui::Label;
using kit::ui::Rect;
using kit::ui::View;

// Draws its text as a text frame does: in a drawing flipped to y pointing up, where the glyphs
// still stand upright on their baseline.
class FlippedText : public View {
public:
    using View::View;
    void draw(kit::ui::DrawingContext& context) override
    {
        context.translateCTM(0, bounds().height());
        context.scaleCTM(1, -1);
        context.drawText("Flipped line", kit::ui::Point { 0, -8 }, kit::ui::Font::systemFont(15));
    }
};

// Draws given lines as a text frame draws a bubble's: each a text of its own, flipped, one under the
// other.
class FramedLines : public View {
public:
    // The lines after the first in `rest` points, when given.
    FramedLines(Rect frame, std::vector<std::string> lines, double rest = 15)
        : View(frame)
        , m_lines(std::move(lines))
        , m_rest(rest)
    {
    }
    void draw(kit::ui::DrawingContext& context) override
    {
        context.translateCTM(0, bounds().height());
        context.scaleCTM(1, -1);
        auto metrics = kit::media::FontMap::shared().metrics(kit::ui::Font::systemFont(15));
        for (size_t i = 0; i < m_lines.size(); ++i)
            context.drawText(m_lines[i],
                kit::ui::Point { 0, bounds().height() - metrics.lineHeight() * double(i) - 2 * metrics.ascent },
                kit::ui::Font::systemFont(i == 0 ? 15 : m_rest));
    }

private:
    std::vector<std::string> m_lines;
    double m_rest;
};

// A bubble: its text laid out by the framesetter and drawn by the frame.
class Bubble : public View {
public:
    Bubble(Rect frame, const std::string& text)
        : View(frame)
        , m_frame(kit::ui::TextFramesetter(
              kit::ui::AttributedString(text,
                  kit::ui::TextStyle { kit::ui::Font::systemFont(15), Color::black(), 0, std::nullopt }))
                      .createFrame({ 0, 0, frame.width(), frame.height() }))
    {
    }
    void draw(kit::ui::DrawingContext& context) override
    {
        context.translateCTM(0, bounds().height());
        context.scaleCTM(1, -1);
        m_frame.draw(context);
    }

private:
    kit::ui::TextFrame m_frame;
};

class VisualCheckTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_window->setBackgroundColor(Color::whiteColor());
        m_window->makeKeyAndVisible();
        // Something of a few colours, so that only the screens meant to be blank are.
        for (int i = 0; i < 3; ++i) {
            auto swatch = View::create({ 10.0 + 30 * i, 500, 20, 20 });
            swatch->setBackgroundColor(Color::rgb(0.2 * i, 0.5, 1 - 0.3 * i));
            m_window->addSubview(swatch);
        }
    }

    std::shared_ptr<Label> label(const std::string& text, Rect frame, View* in = nullptr)
    {
        auto shown = Label::create(frame);
        shown->setText(text);
        shown->setFont(kit::ui::Font::systemFont(15));
        (in ? *in : static_cast<View&>(*m_window)).addSubview(shown);
        return shown;
    }

    std::vector<VisualCheck::Finding> findings(std::vector<VisualCheck::Exception> exceptions = {}) const
    {
        VisualCheck check(std::move(exceptions), { { "fixture_title", "Fixture" }, { "OK", "OK" } });
        auto picture = kit::ui::ViewPainter::ofScreen()->toImage();
        return check.check("FixtureScreen", kit::testing::ScreenRecord::ofScreen(), *picture);
    }

    // ... in a picture of the screen at `scale`, retouched first.
    std::vector<VisualCheck::Finding> findingsAtScale(double scale,
        const std::function<void(kit::ui::Image&)>& retouch) const
    {
        VisualCheck check({}, {});
        auto picture = kit::ui::ViewPainter::ofScreen(scale)->toImage();
        retouch(*picture);
        return check.check("FixtureScreen", kit::testing::ScreenRecord::ofScreen(), *picture);
    }

    // "check on Class "text"" for each finding, to compare as a set.
    static std::vector<std::string> named(const std::vector<VisualCheck::Finding>& found)
    {
        std::vector<std::string> names;
        for (const auto& finding : found)
            names.push_back(
                finding.check + " on " + finding.view + (finding.text.empty() ? "" : " \"" + finding.text + "\""));
        return names;
    }

    kit::testing::UiPlatformReset m_platform;
    std::shared_ptr<kit::ui::Window> m_window = kit::ui::Window::create({ 0, 0, 320, 568 });
};

TEST_F(VisualCheckTest, aScreenLaidOutWellPassesWhereTextsFitTouchAndScroll)
{
    auto bar = kit::ui::NavigationBar::create({ 0, 20, 320, 44 });
    bar->setItems({ kit::ui::NavigationItem::create("Fixture") });
    auto list = kit::ui::ScrollView::create({ 0, 0, 320, 400 });
    list->setContentSize({ 320, 900 });
    list->setContentInset({ 64, 0, 0, 0 });
    list->setContentOffset({ 0, -64 });
    m_window->addSubview(list);
    m_window->addSubview(bar);
    label("Two lines that wrap inside a label tall enough for both", { 10, 80, 200, 40 }, list.get())
        ->setNumberOfLines(0);
    label("Row scrolled half out of sight", { 10, 320, 300, 20 }, list.get()); // Its list clips it, at rest.
    label("Touching", { 10, 420, 100, 20 });
    label("neighbours", { 110, 420, 100, 20 });
    auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::RoundedRect);
    button->setFrame({ 10, 445, 120, 44 });
    button->setTitle("OK"); // A key whose English text is the same word.
    m_window->addSubview(button);
    // A tap area drawn only where its small picture is, laid over a row's text.
    auto area = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    area->setFrame({ 200, 500, 120, 60 });
    area->setImage(std::make_shared<kit::ui::Image>(10, 10, 1, std::vector<std::uint8_t>(400, 200)));
    area->setImageEdgeInsets({ 0, 100, 50, 0 });
    m_window->addSubview(area);
    label("Under the tap area", { 170, 530, 140, 20 });
    auto dots = kit::ui::PageControl::create({ 220, 200, 90, 40 }); // No pages yet: no dots.
    m_window->addSubview(dots);
    label("Over dots", { 220, 215, 90, 20 });
    m_window->addSubview(std::make_shared<FlippedText>(Rect { 170, 300, 140, 40 }));
    // A screen stacked over another hides the texts of the one beneath.
    label("Beneath", { 150, 450, 100, 20 });
    for (double top : { 440.0, 460.0 }) { // Two rows in front, each over half of it.
        auto front = View::create({ 140, top, 180, 20 });
        front->setBackgroundColor(Color::whiteColor());
        m_window->addSubview(front);
        label("In front", { 10, 0, 100, 20 }, front.get());
    }
    // ... as does a row whose background is an opaque picture.
    label("Under a row", { 10, 530, 120, 20 });
    auto row = kit::ui::ImageView::create({ 5, 525, 150, 30 });
    row->setImage(std::make_shared<kit::ui::Image>(4, 4, 1, std::vector<std::uint8_t>(64, 255)));
    m_window->addSubview(row);
    label("On the row", { 5, 5, 120, 20 }, row.get());

    EXPECT_THAT(named(findings()), testing::IsEmpty());
}

TEST_F(VisualCheckTest, eachFaultIsFoundOnItsView)
{
    auto bar = kit::ui::NavigationBar::create({ 0, 20, 320, 44 });
    auto list = kit::ui::ScrollView::create({ 0, 0, 320, 300 }); // At rest under the bar.
    list->setContentSize({ 320, 900 });
    m_window->addSubview(list);
    m_window->addSubview(bar);
    label("A caption far too long for its room", { 10, 320, 120, 20 });
    label("\xCD\xB8 unassigned", { 10, 350, 200, 20 });
    label("fixture_title", { 10, 380, 200, 20 });
    label("Under", { 10, 410, 100, 20 });
    label("Over", { 40, 415, 100, 20 });
    auto faint = label("Faint", { 200, 350, 100, 20 });
    faint->setTextColor(Color::white(0.92));
    auto button = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    button->setFrame({ 200, 400, 100, 44 });
    button->setBackgroundColor(Color::rgb(0.2, 0.4, 0.9));
    m_window->addSubview(button);
    label("Caption", { 180, 410, 60, 20 });
    auto row = label("A row's text running on under its button", { 10, 470, 300, 20 });
    auto rowButton = kit::ui::Button::buttonWithType(kit::ui::ButtonType::Custom);
    rowButton->setFrame({ 200, 0, 60, 20 });
    rowButton->setBackgroundColor(Color::rgb(0.9, 0.3, 0.4));
    row->addSubview(rowButton);

    EXPECT_THAT(named(findings()),
        testing::UnorderedElementsAre("cut on Label \"A caption far too long for its room\"",
            "glyph on Label \"\xCD\xB8 unassigned\"", "key on Label \"fixture_title\"", "overlap on Label \"Under\"",
            "contrast on Label \"Faint\"", "overlap on Label \"Caption\"",
            "overlap on Label \"A row's text running on under its button\"", "under-bar on ScrollView"));
}

// A bubble's text breaks where a label of its width breaks it; lines broken elsewhere (a word
// split after a space-less run, as the old bubbles and labels differed) are found.
TEST_F(VisualCheckTest, aBubbleWrapsItsTextAsALabelDoes)
{
    m_window->addSubview(std::make_shared<Bubble>(Rect { 10, 100, 100, 60 }, "喜欢hiking和photography。"));
    EXPECT_THAT(named(findings()), testing::IsEmpty());

    m_window->addSubview(std::make_shared<FramedLines>(Rect { 10, 200, 160, 60 },
        std::vector<std::string> { "喜欢hikin", "g和photography。" }));
    EXPECT_THAT(named(findings()), testing::ElementsAre("wrap on FramedLines \"喜欢hikin\""));
}

// A name over its detail in a smaller font, drawn by one view at one left edge, are two texts,
// not the lines of one.
TEST_F(VisualCheckTest, aNameOverItsDetailIsNotOneTextWrapped)
{
    m_window->addSubview(std::make_shared<FramedLines>(Rect { 10, 100, 160, 60 },
        std::vector<std::string> { "Read-mail stamp", "Free, one per account" }, 12));
    EXPECT_THAT(named(findings()), testing::IsEmpty());
}

TEST_F(VisualCheckTest, aTextClippedByAnAncestorIsCutButOneScrolledAwayIsNot)
{
    auto box = View::create({ 10, 100, 100, 30 });
    box->setClipsToBounds(true);
    m_window->addSubview(box);
    label("Sticks out", { 60, 5, 90, 20 }, box.get());
    auto list = kit::ui::ScrollView::create({ 10, 200, 300, 100 });
    list->setContentSize({ 300, 400 });
    m_window->addSubview(list);
    label("Below the fold", { 0, 90, 200, 20 }, list.get());

    EXPECT_THAT(named(findings()), testing::ElementsAre("cut on Label \"Sticks out\""));
}

TEST_F(VisualCheckTest, aContentAreaOfOneColourIsBlankWhateverTheBarsShow)
{
    auto shown = m_window->subviews();
    for (auto& subview : shown)
        subview->removeFromSuperview();
    auto bar = kit::ui::NavigationBar::create({ 0, 20, 320, 44 });
    bar->setItems({ kit::ui::NavigationItem::create("Fixture") });
    m_window->addSubview(bar);

    EXPECT_THAT(named(findings()), testing::ElementsAre("blank on "));
}

// Two captions alike in all but their place: one in a box of its own, one beside it.
class VisualCheckExceptionTest : public VisualCheckTest {
protected:
    class CaptionBox : public View {
    public:
        using View::View;
    };

    void SetUp() override
    {
        VisualCheckTest::SetUp();
        auto box = std::make_shared<CaptionBox>(Rect { 10, 300, 300, 30 });
        m_window->addSubview(box);
        label("A caption far too long for its room", { 0, 5, 120, 20 }, box.get());
        label("Another caption too long for its room", { 10, 350, 120, 20 });
    }

    VisualCheck::Verdict verdict(std::vector<VisualCheck::Exception> exceptions) const
    {
        VisualCheck check(std::move(exceptions), {});
        auto picture = kit::ui::ViewPainter::ofScreen()->toImage();
        return check.judge("FixtureScreen", kit::testing::ScreenRecord::ofScreen(), *picture);
    }
};

TEST_F(VisualCheckExceptionTest, anExceptionExcusesItsTextOrViewPathOnItsScreenAndCheckOnly)
{
    struct Case {
        VisualCheck::Exception exception;
        std::vector<std::string> left;
    };
    const std::string inBox = "cut on Label \"A caption far too long for its room\"";
    const std::string beside = "cut on Label \"Another caption too long for its room\"";
    const Case cases[] = {
        { { "FixtureScreen", "\"A caption far too long for its room\"", "cut", "by text" }, { beside } },
        { { "FixtureScreen", "CaptionBox/Label", "cut", "by the view's path" }, { beside } },
        { { "FixtureScreen", "Window/CaptionBox/Label", "cut", "by the whole path" }, { beside } },
        { { "FixtureScreen", "Box/Label", "cut", "a class's name ends like another's" }, { inBox, beside } },
        { { "FixtureScreen", "\"A caption far too long\"", "cut", "part of a text" }, { inBox, beside } },
        { { "OtherScreen", "CaptionBox/Label", "cut", "another screen" }, { inBox, beside } },
        { { "FixtureScreen", "CaptionBox/Label", "overlap", "another check" }, { inBox, beside } },
    };
    for (const auto& [exception, left] : cases) {
        SCOPED_TRACE(exception.reason);
        EXPECT_THAT(named(verdict({ exception }).findings), testing::UnorderedElementsAreArray(left));
    }
}

// At the window's scale on a desktop of 1024 rows, the pieces of a stretched picture meet inside
// pixels: drawn well, no line shows where they join. A line lighter (or darker) than both sides of
// a join is a seam, unless the source picture has one there itself (its cap ends in a light edge).
TEST_F(VisualCheckTest, aLighterLineWhereAStretchedPicturesPiecesJoinIsASeamUnlessItsSourceHasIt)
{
    constexpr double kWindowScale = 1.71875;
    auto folder = m_platform.root / "seam-images";
    std::filesystem::create_directories(folder);
    for (bool lined : { false, true }) { // Blue, 16 by 10 points at scale 2; a cap 6 points wide each side.
        kit::ui::Image source(32, 20, 2);
        for (int y = 0; y < 20; ++y) {
            for (int x = 0; x < 32; ++x) {
                std::array<std::uint8_t, 4> blue { 40, 90, 200, 255 }, white { 255, 255, 255, 255 };
                auto& pixel = lined && x == 11 ? white : blue;
                std::copy(pixel.begin(), pixel.end(), source.rgba().begin() + (y * 32 + x) * 4);
            }
        }
        std::ofstream(folder / (lined ? "seam_lined@2x.png" : "seam_plain@2x.png"), std::ios::binary)
            << kit::media::ImageEncoder::pngRepresentation(source);
    }
    kit::ui::Image::setBundleDirectory(folder);
    // Their left joins at 16.58 points fall in the middle of the 28th column of pixels.
    for (auto [name, top] : { std::pair { "seam_plain", 100.45 }, std::pair { "seam_lined", 200.45 } }) {
        auto button = kit::ui::ImageView::create({ 10.58, top, 120.2, 30 });
        button->setImage(kit::ui::Image::imageNamed(name)->resizableImageWithCapInsets({ 0, 6, 0, 6 }));
        m_window->addSubview(button);
    }

    EXPECT_THAT(named(findingsAtScale(kWindowScale, [](kit::ui::Image&) {})), testing::IsEmpty());
    // A white or a black line at the left joins: the source ending its cap in white has the one,
    // but not the other.
    auto lineAtTheJoins = [](std::uint8_t grey) {
        return [grey](kit::ui::Image& picture) {
            for (int y = 0; y < picture.pixelHeight(); ++y)
                std::fill_n(picture.rgba().begin() + (y * picture.pixelWidth() + 28) * 4, 3, grey);
        };
    };
    EXPECT_THAT(named(findingsAtScale(kWindowScale, lineAtTheJoins(255))),
        testing::ElementsAre("seam on ImageView \"seam_plain\""));
    EXPECT_THAT(named(findingsAtScale(kWindowScale, lineAtTheJoins(0))),
        testing::UnorderedElementsAre("seam on ImageView \"seam_plain\"", "seam on ImageView \"seam_lined\""));
    kit::ui::Image::setBundleDirectory({});
}

TEST_F(VisualCheckExceptionTest, theVerdictSaysWhichExceptionExcusedWhatAndWhichExcusedNothing)
{
    VisualCheck::Exception byPath { "FixtureScreen", "CaptionBox/Label", "cut", "one line by design", 7 };
    VisualCheck::Exception stale { "FixtureScreen", "\"Gone\"", "cut", "a caption since removed", 8 };
    VisualCheck::Exception elsewhere { "OtherScreen", "\"Gone\"", "cut", "another screen's", 9 };

    auto judged = verdict({ byPath, stale, elsewhere });

    ASSERT_EQ(judged.excused.size(), 1u);
    EXPECT_EQ(judged.excused[0].finding.text, "A caption far too long for its room");
    EXPECT_EQ(judged.excused[0].exception.line, 7);
    EXPECT_THAT(VisualCheck::describe(judged.excused[0]),
        testing::AllOf(testing::HasSubstr("A caption far too long"), testing::HasSubstr("line 7"),
            testing::HasSubstr("one line by design")));
    ASSERT_EQ(judged.unused.size(), 1u);
    EXPECT_EQ(judged.unused[0].line, 8);
    EXPECT_THAT(named(judged.findings), testing::ElementsAre("cut on Label \"Another caption too long for its room\""));
}

TEST(VisualCheckExceptions, aLineWithoutItsScreenSubjectOrReasonIsRefused)
{
    auto file = std::filesystem::temp_directory_path() / "visual-check-exceptions.txt";
    std::ofstream(file) << "# why each\n\nScreen | \"One caption\" | cut | one truncated line by design\n"
                        << "Screen | Header/Label | contrast | the header's grey\nScreen | * | blank | no rows yet\n";
    auto read = VisualCheck::readExceptions(file);
    ASSERT_FALSE(read.isError()) << read.error().message;
    ASSERT_EQ(read.value().size(), 3u);
    EXPECT_EQ(read.value()[1].line, 4);
    for (const char* line : { "Screen | Label | cut |", "Screen | Label | cut | a bare class",
             "* | \"One caption\" | cut | every screen", "Screen | Header/ | cut | no class at the end" }) {
        std::ofstream(file) << line << "\n";
        EXPECT_TRUE(VisualCheck::readExceptions(file).isError()) << line;
    }
    std::filesystem::remove(file);
}

} // namespace
} // namespace e2e
