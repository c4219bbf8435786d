/*
 * Checks how impression texts are coloured and drawn and how a photo tile is put together, without
 * opening a screen. Members are built by hand and given to a view, which is made to draw; the
 * tests then read the recorded drawing commands instead of pixels. Colour choice and id reading
 * are called directly, as neither needs a view.
 */
#include "tests/Fate/FateTestSupport.h"

#include "Fate/ChoiceCell.h"
#include "Fate/ImpressView.h"
#include "Modal/UserInfo.h"

#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"

namespace zelmora::testing {

namespace {

using kit::ui::Color;

std::vector<kit::ui::draw::DrawText> textsDrawn(kit::ui::View& view)
{
    // Marking the view first forces a new drawing even if nothing changed, which the repeated call
    // in the drawing test relies on.
    view.setNeedsDisplay();
    view.displayIfNeeded();
    std::vector<kit::ui::draw::DrawText> texts;
    for (const auto& command : view.lastDrawing()->commands()) {
        if (auto text = std::get_if<kit::ui::draw::DrawText>(&command))
            texts.push_back(*text);
    }
    return texts;
}

std::shared_ptr<UserInfo> impressed(kit::Value arrayImpress, std::string text)
{
    auto user = std::make_shared<UserInfo>();
    user->arrayImpress = std::move(arrayImpress);
    user->extData = std::move(text);
    return user;
}

} // namespace

TEST(ImpressViewColours, theImpressionIdPicksOneOfThreeColoursAndNonIdsPickNone)
{
    const auto first = Color::rgb255(41, 68, 121);
    const auto second = Color::rgb255(77, 122, 41);
    const auto third = Color::rgb255(191, 90, 177);
    struct Case {
        long long id;
        std::optional<Color> colour;
    };
    // The listed ids repeat with a period of 12: 1, 13 and 25 share a colour, as do 7 and 19, or 8
    // and 20. Zero stands outside that cycle: 12 has the third colour, 0 has none.
    const Case cases[] = {
        { 1, first },
        { 13, first },
        { 25, first },
        { 9, first },
        { 10, first },
        { 2, second },
        { 14, second },
        { 7, second },
        { 19, second },
        { 3, third },
        { 4, third },
        { 8, third },
        { 20, third },
        { 12, third },
        { 0, std::nullopt },
        { -5, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(ImpressView::colorForImpressId(c.id), c.colour);
    }
    // Only the first element counts, whether it is a number or text holding one. An empty array
    // gives no id, which differs from the 0 of an element that is no number.
    EXPECT_EQ(ImpressView::impressIdOf(*impressed(kit::Value::parse(R"(["7","x"])"), "")), 7);
    EXPECT_EQ(ImpressView::impressIdOf(*impressed(kit::Value::parse("[19]"), "")), 19);
    EXPECT_EQ(ImpressView::impressIdOf(*impressed(kit::Value::parse("[]"), "")), std::nullopt);
    EXPECT_EQ(ImpressView::impressIdOf(*impressed(kit::Value::parse(R"(["kind"])"), "")), 0) << "no number reads 0";
}

TEST(ImpressViewDrawing, slotsDrawTheirTextsCutAtEightyPointsAndOnlyPhotoFramesAreTapAreas)
{
    auto view = ImpressView::initWithFrame({ 0, 0, 320, 120 }, 4, kit::Value::array(), kit::Value::array());
    const std::string longText(40, 'W');
    view->setUserInfoAry({ impressed(kit::Value::parse("[2]"), "shy"), impressed(kit::Value::parse("[0]"), "bold"),
        impressed(kit::Value::parse("[3]"), longText) }); // The fourth slot has no member.
    auto texts = textsDrawn(*view);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].color, Color::rgb255(77, 122, 41));
    EXPECT_EQ(texts[1].color, texts[0].color) << "no id keeps the colour in force";
    // Four slots share 320 points, 80 each, so the third text starts at 2 * 80 = 160.
    EXPECT_EQ(texts[2].rect.x(), 160);
    EXPECT_EQ(texts[2].rect.width(), 80);
    EXPECT_EQ(texts[2].mode, kit::ui::LineBreakMode::TruncatingTail);
    EXPECT_EQ(texts[2].alignment, kit::ui::TextAlignment::Center);

    // Each frame starts 10 points into its slot. The fourth exists although no member fills it:
    // tap areas follow the slots, not the members.
    const std::vector<kit::ui::Rect> frames { { 10, 10, 60, 73 }, { 90, 10, 60, 73 }, { 170, 10, 60, 73 },
        { 250, 10, 60, 73 } };
    EXPECT_EQ(view->frameAry, frames);
    // Frames added on each drawing would make eight after this one.
    textsDrawn(*view);
    EXPECT_EQ(view->frameAry.size(), 4u) << "collected once";
}

TEST(ChoiceCellTile, aBlackTileWithTheLoadingPictureAndAButtonOverAll)
{
    auto cell = ChoiceCell::initWithFrame({ 2, 1, 104, 121 });
    EXPECT_EQ(cell->backgroundColor(), Color::black());
    EXPECT_EQ(cell->imageView()->image(), kit::ui::Image::imageNamed("image_loading_m"));
    EXPECT_EQ(cell->contactButton()->frame(), cell->bounds());
    EXPECT_EQ(cell->subviews().back(), cell->contactButton()) << "the button lies over the photo";
}

} // namespace zelmora::testing
