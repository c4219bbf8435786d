/*
 * Tests the gift shop and the page of a gift pack, from the scripted service reply to what the
 * member sees and can do. Screens are made through the shared registry and pushed on the fixture's
 * navigation, so a reply has to be scripted before its screen is opened. Some cases read cells,
 * tiles and requests; others paint views into pixels and measure shape, contrast and borders.
 * Loops that open several screens pop back to the root between rounds.
 */
#include "Gift/GiftPackHeaderView.h"
#include "Gift/GiftPackViewController.h"
#include "Gift/GiftShowView.h"
#include "Gift/GiftShowViewController.h"
#include "Gift/GiftStoreCellView.h"
#include "Gift/GiftStoreView.h"
#include "Gift/GiftStoreViewController.h"
#include "Handoff/NamedEvents.h"
#include "Modal/ChatMessage.h"
#include "Modal/GiftType.h"
#include "tests/Common/EmptyContentTestSupport.h"
#include "tests/Gift/GiftTestSupport.h"
#include "tests/Parent/FakePurchaseEngine.h"

#include "kit/foundation/Boxed.h"
#include "kit/media/Image.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/ViewPainter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <variant>

namespace zelmora::testing {

namespace {

// Two hot groups, of which one may show, and two categories. Romance holds a single gift (protype
// 1) and then a pack (protype 2), an order the tests rely on when they index giftsArray; Fun has
// neither picture nor gifts.
constexpr const char* kStore = R"({"retcode":1,
    "specialpro":[{"name":"Hot","url":"http://127.0.0.1/gifts/hot.png","pro":[{"pid":"101","protype":1,"name":"Rose"}]},
                  {"name":"Second","pro":[{"pid":"999","protype":1}]}],
    "normalpro":[{"tid":"1","name":"Romance","picurl":"http://127.0.0.1/gifts/c1.png","pro":[{"pid":"103","protype":1,"name":"Ring"},{"pid":"201","protype":2,"name":"Pack"}]},
                 {"tid":"2","name":"Fun","picurl":"","pro":[]}]})";

// Gifts are numbered from 300, so the third of a pack is "302". `description` is pasted into the
// JSON as it is and must hold no quotes or backslashes.
std::string packReply(int protype, int gifts, const char* description)
{
    std::string data;
    for (int i = 0; i < gifts; ++i)
        data += std::string(i ? "," : "") + R"({"pid":")" + std::to_string(300 + i) + R"(","name":"g)"
            + std::to_string(i) + "\"}";
    return R"({"retcode":1,"name":"Sweet pack","price":"$2.99","value":60,"pro_amount":)" + std::to_string(gifts)
        + R"(,"protype":)" + std::to_string(protype) + R"(,"description":")" + description + R"(","data":[)" + data
        + "]}";
}

} // namespace

class GiftStoreAndPackTest : public GiftTest {
protected:
    // Makes the screen by its registered name, pushes it without animation and drains the run
    // loop, so the first load has been answered on return. The result is null if the registry
    // makes something other than a T.
    template<typename T>
    std::shared_ptr<T> push(const char* name, uint32_t receiver, std::shared_ptr<Gift> pack = nullptr)
    {
        ScreenRequest request(name);
        request.memberId = receiver;
        request.gift = std::move(pack);
        auto made = std::dynamic_pointer_cast<T>(ScreenRegistry::shared().makeScreen(request));
        navigation->pushViewController(made, false);
        run();
        return made;
    }
    std::shared_ptr<GiftPackViewController> openPack(int protype, int gifts, uint32_t receiver,
        const char* description = "")
    {
        // Scripted before the push, because the page asks for its content while it opens.
        fake.respond("GET", "/app.php", packReply(protype, gifts, description));
        return push<GiftPackViewController>("GiftPackViewController", receiver, gift("201", protype));
    }
    static std::shared_ptr<kit::ui::TableView> table(const std::shared_ptr<kit::ui::ViewController>& screen)
    {
        return kit::testing::UiDriver(screen->view()).findByType<kit::ui::TableView>();
    }
    // The row of pack gifts on the pack page's first line.
    static std::shared_ptr<GiftPackView> firstRow(const std::shared_ptr<GiftPackViewController>& pack)
    {
        // Goes through the table's cell, since the row view is found by its tag inside the content
        // view; the pack needs at least one gift.
        return std::dynamic_pointer_cast<GiftPackView>(
            table(pack)->cellForRowAtIndexPath({ 0, 0 })->contentView()->viewWithTag(
                GiftPackViewController::kRowViewTag));
    }
    // Whether a pack tile shows the mark of the chosen gift.
    static bool markedChosen(const std::shared_ptr<GiftStoreView>& tile)
    {
        return kit::testing::UiDriver(tile).findByImage("newGift_pack_s") != nullptr;
    }
    // The shop's cell of the group named `name`, as the member sees it.
    static std::shared_ptr<GiftStoreCellView> groupCell(const std::shared_ptr<GiftStoreViewController>& shop,
        const std::string& name)
    {
        // The static cast is valid because the predicate accepts nothing but this cell type. A
        // null result stays null, which the tests read as "not shown".
        return std::static_pointer_cast<GiftStoreCellView>(
            kit::testing::UiDriver(shop->view()).find([&](const kit::ui::View& view) {
                auto cell = dynamic_cast<const GiftStoreCellView*>(&view);
                return cell && cell->giftType() && cell->giftType()->name == name;
            }));
    }
};

TEST_F(GiftStoreAndPackTest, theShopShowsTheFirstHotGroupAndItsCategories)
{
    fake.respond("GET", "/app.php", kStore);
    auto shop = push<GiftStoreViewController>("GiftStoreViewController", kLina);
    EXPECT_NE(lastQuery("listtypeandhot").find("findall=1"), std::string::npos);
    EXPECT_TRUE(groupCell(shop, "Hot"));
    EXPECT_FALSE(groupCell(shop, "Second")) << "only the first hot group shows";
    // One row for each category; the hot group, though shown, takes none.
    EXPECT_EQ(table(shop)->numberOfRowsInSection(0), 2);
    EXPECT_EQ(placeholderText(*shop), "(hidden)");
    // Pictures: the hot group's and the first category's; an empty address starts nothing.
    EXPECT_FALSE(fake.requestsTo("/gifts/hot.png").empty());
    EXPECT_FALSE(fake.requestsTo("/gifts/c1.png").empty());
    auto picture = [&](const char* group) { return groupCell(shop, group)->headerImageView()->image()->name(); };
    EXPECT_NE(picture("Romance"), "newGift_type_default");
    EXPECT_EQ(picture("Fun"), "newGift_type_default");
}

TEST_F(GiftStoreAndPackTest, aSingleGiftOpensTheShowToBuyAndAPackOpensItsPage)
{
    // The show type is the same with and without a receiver; only the button's wording changes,
    // sending for kLina and buying for 0.
    for (uint32_t receiver : { kLina, 0u }) {
        fake.respond("GET", "/app.php", kStore);
        auto shop = push<GiftStoreViewController>("GiftStoreViewController", receiver);
        auto romance = groupCell(shop, "Romance");
        ASSERT_TRUE(romance);
        auto ring = romance->giftType()->giftsArray[0];
        shop->giftStoreCellViewTaped(*romance, ring);
        run();
        auto show = std::dynamic_pointer_cast<GiftShowViewController>(shop->giftShowNavController());
        ASSERT_TRUE(show);
        EXPECT_EQ(show->giftShowViewType(), GiftBaseViewController::kShowBuy);
        EXPECT_EQ(sendTitle(show), text(receiver ? "gift_send" : "tabbar_title_buy"));
        // Closes the show so that the next tap starts from the bare shop.
        show->dealGiftFailed();

        // The second gift of Romance is the pack, pid 201. The scripted reply is still the shop's,
        // so only the receiver and the request are checked here, not the page's content.
        shop->giftStoreCellViewTaped(*romance, romance->giftType()->giftsArray[1]);
        run();
        auto pack = topScreen<GiftPackViewController>();
        ASSERT_TRUE(pack);
        EXPECT_EQ(pack->sendUid(), receiver);
        EXPECT_NE(lastQuery("getpackageinfo").find("pid=201"), std::string::npos);
        // Leaves the pack page, or topScreen could find this one again in the next round.
        navigation->popToRootViewControllerAnimated(false);
        run();
    }
}

TEST_F(GiftStoreAndPackTest, packRowsComeFourToARowWithTheirKinds)
{
    EXPECT_EQ(GiftPackViewController::headerHeight(0), 147);
    auto pack = openPack(3, 9, kLina);
    EXPECT_EQ(table(pack)->tableHeaderView()->frame().height(), 147);
    // The "what is inside" line, 16 points under the empty description.
    std::optional<double> previewTop;
    if (const auto* drawn = shownOn<GiftPackHeaderView>(pack)->lastDrawing()) {
        for (const auto& command : drawn->commands()) {
            // get_if gives null for commands that draw something else. The local `text` hides the
            // fixture's function of that name, hence `this->text`.
            if (const auto* text = std::get_if<kit::ui::draw::DrawText>(&command);
                text && text->text == this->text("gift_pack_preview"))
                previewTop = text->rect.y();
        }
    }
    EXPECT_EQ(previewTop, 16 + 102.0);
    // Nine gifts at four to a row make rows of 4, 4 and 1.
    ASSERT_EQ(table(pack)->numberOfRowsInSection(0), 3);
    // The kinds add up like flags: 1 for the first row, 2 for the last, 0 for one between, and 1 +
    // 2 = 3 for a row that is both.
    EXPECT_EQ(GiftPackViewController::rowKind(0, 3), 1);
    EXPECT_EQ(GiftPackViewController::rowKind(1, 3), 0);
    EXPECT_EQ(GiftPackViewController::rowKind(2, 3), 2);
    EXPECT_EQ(GiftPackViewController::rowKind(0, 1), 3) << "the only row is the card's top and foot";
    auto last = table(pack)->cellForRowAtIndexPath({ 0, 2 });
    ASSERT_TRUE(last);
    auto row = std::dynamic_pointer_cast<GiftPackView>(
        last->contentView()->viewWithTag(GiftPackViewController::kRowViewTag));
    ASSERT_TRUE(row);
    // The ninth gift has index 8 and falls on tile 0 of the third row; the tiles without a gift
    // are hidden rather than left blank.
    EXPECT_FALSE(row->tileAt(0)->isHidden());
    EXPECT_TRUE(row->tileAt(1)->isHidden());
    EXPECT_TRUE(row->tileAt(3)->isHidden());
}

// A category's picture keeps its shape in the tall header of its row, and a gift's price tag reads
// as white on a deep orange whatever the gift's picture under it.
TEST_F(GiftStoreAndPackTest, categoryPicturesKeepTheirShapeAndPriceTagsRead)
{
    // Fully opaque pixels, four bytes each, so alpha alone tells the picture from the empty part
    // of the header.
    auto solid = [](int side, std::array<std::uint8_t, 4> colour) {
        std::vector<std::uint8_t> rgba;
        for (int i = 0; i < side * side; ++i)
            rgba.insert(rgba.end(), colour.begin(), colour.end());
        return std::make_shared<kit::ui::Image>(side, side, 2, rgba);
    };
    auto category = std::make_shared<GiftType>();
    category->typeImage = solid(80, { 200, 20, 40, 255 });
    auto row = GiftStoreCellView::create({ 0, 0, 320, GiftStoreCellView::kTileHeight }, GiftStoreCellView::kCategoryRow,
        category, {});
    auto header = kit::ui::ViewPainter::ofView(*row->headerImageView(), 2);
    ASSERT_TRUE(header);
    // The box starts inside out, with top and left past the far edge and bottom and right at -1,
    // so the first covered pixel sets all four sides.
    int top = header->pixelHeight(), bottom = -1, left = header->pixelWidth(), right = -1;
    for (int y = 0; y < header->pixelHeight(); ++y) {
        for (int x = 0; x < header->pixelWidth(); ++x) {
            // Counts pixels more than half covered, which leaves out faint edges from scaling.
            if (header->pixelAt(x, y)[3] > 128) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
        }
    }
    // Both spans are last minus first, so each is one short of the true size and the difference is
    // unaffected; two pixels are allowed for rounding.
    EXPECT_NEAR(bottom - top, right - left, 2) << "the square picture stays square";

    auto pricey = gift("101");
    pricey->price = "$0.99";
    auto tile = GiftStoreView::create({ 0, 0, 80, 104 }, pricey, GiftStoreView::kDetailedTile);
    auto priceTag = kit::testing::UiDriver(tile).findByText("$0.99");
    ASSERT_TRUE(priceTag);
    auto picture = kit::ui::ViewPainter::ofView(*tile, 2);
    // One point inside the tag's corner, to sample its ground and not its letters. The tile is
    // painted at two pixels a point, so the coordinates are doubled below.
    auto corner = priceTag->convertPointToView({ 1, 1 }, tile.get());
    auto backdrop = picture->pixelAt(int(corner.x * 2), int(corner.y * 2));
    // Relative luminance as WCAG defines it: each sRGB channel is made linear, then weighted,
    // giving 0 for black and 1 for white.
    auto luminance = [](const std::array<std::uint8_t, 4>& pixel) {
        auto linear = [](std::uint8_t value) {
            double c = value / 255.0;
            return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(pixel[0]) + 0.7152 * linear(pixel[1]) + 0.0722 * linear(pixel[2]);
    };
    EXPECT_EQ(std::dynamic_pointer_cast<kit::ui::Label>(priceTag)->textColor(), kit::ui::Color::whiteColor());
    // Contrast of white, luminance 1, against the ground: (1 + 0.05) / (L + 0.05). A ratio of 4.5
    // allows L up to about 0.183.
    EXPECT_GE(1.05 / (luminance(backdrop) + 0.05), 4.5) << "white on the tag as drawn";
    // A faded label would let the ground through its letters, and the colour checked above would
    // not be the one seen.
    EXPECT_EQ(priceTag->alpha(), 1) << "the white letters are drawn whole";
}

// Both cards of a pack page, the pack's own and the one of its gifts, are closed at their foot: the
// last rows of each show the card's border across its middle.
TEST_F(GiftStoreAndPackTest, thePackPagesCardsHaveAFoot)
{
    // Three gifts make a single row that is both top and foot; nine make three rows, the last
    // being foot only.
    for (int gifts : { 3, 9 }) {
        SCOPED_TRACE(gifts);
        auto pack = openPack(3, gifts, kLina, "Pick the gift that says it best.");
        auto header = table(pack)->tableHeaderView();
        ASSERT_TRUE(header);
        auto card = kit::testing::UiDriver(header).findByType<kit::ui::ImageView>();
        auto rows = table(pack)->numberOfRowsInSection(0);
        auto lastRow = table(pack)->cellForRowAtIndexPath({ 0, rows - 1 });
        ASSERT_TRUE(card);
        ASSERT_TRUE(lastRow);
        // Settles the row's layout first, so the background is painted at its final size.
        lastRow->layoutIfNeeded();
        // The list needs one element type, so the image view's pointer is converted to a plain
        // view pointer.
        for (const std::shared_ptr<kit::ui::View>& view :
            { std::shared_ptr<kit::ui::View>(card), lastRow->backgroundView() }) {
            ASSERT_TRUE(view);
            auto picture = kit::ui::ViewPainter::ofView(*view, 2);
            ASSERT_TRUE(picture);
            int darkest = 255;
            // Looks at the lowest six pixel rows in the middle column. Translucent pixels are
            // passed over so a soft shadow can't count as the border, and with no opaque pixel
            // `darkest` stays 255 and the check fails.
            for (int y = picture->pixelHeight() - 6; y < picture->pixelHeight(); ++y) {
                auto pixel = picture->pixelAt(picture->pixelWidth() / 2, y);
                if (pixel[3] == 255)
                    darkest = std::min(darkest, int(pixel[1]));
            }
            EXPECT_LT(darkest, 230) << "a border across the card's foot";
        }
        navigation->popToRootViewControllerAnimated(false);
        run();
    }
}

// Packs of types 2 and 4 bought for someone let the member choose; type 3, or no receiver, do not.
TEST_F(GiftStoreAndPackTest, onlyChoosingPacksForAReceiverSelectAGift)
{
    struct Case {
        int protype;
        uint32_t receiver;
        bool chooses;
    };
    for (const auto& c :
        { Case { 2, kLina, true }, Case { 4, kLina, true }, Case { 3, kLina, false }, Case { 2, 0, false } }) {
        SCOPED_TRACE(std::to_string(c.protype) + "/" + std::to_string(c.receiver));
        auto pack = openPack(c.protype, 3, c.receiver);
        auto row = firstRow(pack);
        ASSERT_TRUE(row);
        EXPECT_EQ(markedChosen(row->tileAt(0)), c.chooses) << "the first gift starts chosen";
        // The tap is made for every case: a choosing pack moves its mark from the first tile to
        // the third, the others must ignore it.
        ASSERT_TRUE(driver.tap(row->tileAt(2)));
        EXPECT_EQ(markedChosen(row->tileAt(2)), c.chooses);
        EXPECT_FALSE(markedChosen(row->tileAt(0)));
        // Tile 2 holds pid 302, which becomes the pack's `cid`; without a choice it stays empty.
        EXPECT_EQ(pack->gift()->cid, c.chooses ? "302" : "");
        navigation->popToRootViewControllerAnimated(false);
        run();
    }
    // Without a receiver the title is the buying one; with a receiver the second argument picks
    // the wording.
    EXPECT_EQ(GiftPackHeaderView::buttonTitle(0, "m"), text("gift_pack_buy"));
    EXPECT_EQ(GiftPackHeaderView::buttonTitle(kLina, "f"), text("gift_send_f"));
    // Makes sure the two wordings differ, or the check above could pass with the wrong one.
    EXPECT_NE(text("gift_send_f"), text("gift_send_m"));
}

TEST_F(GiftStoreAndPackTest, aBoughtPackWritesItsChosenGiftIntoTheChatAndLeaves)
{
    std::vector<std::string> chatted;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(ZelmoraGiftSendSucceeded,
        [&](const kit::Notification& note) {
            // A message the hub refuses is announced again with retcode 1; counting that note too
            // would list the gift twice.
            if (note.userInfo.value("retcode", -1) == 0)
                chatted.push_back((*kit::unbox<std::shared_ptr<ChatMessage>>(note.object))->attachmentData);
        });
    auto pack = openPack(2, 3, kLina);
    FakePurchaseEngine engine(0, kLina);
    // A failed purchase must leave the page open and the chat untouched, so that the success below
    // is the only source of an entry.
    pack->purchaseFailed(engine, nullptr, "cancel.");
    EXPECT_EQ(topScreen<GiftPackViewController>(), pack);
    EXPECT_TRUE(chatted.empty());
    pack->purchaseSended(engine, nullptr);
    run();
    // Nothing was tapped, so this is the gift chosen from the start, and not the pack's own pid
    // 201.
    EXPECT_EQ(chatted, std::vector<std::string> { "300" });
    EXPECT_FALSE(topScreen<GiftPackViewController>());
}

} // namespace zelmora::testing
