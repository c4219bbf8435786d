/*
 * Checks the account centre screen and its text markup by feeding it canned service replies and
 * reading back what the rows draw. The fixture opens the screen through the shared screen
 * registry; its row helpers scroll to an index path and then look at the recorded drawing commands
 * or the button. A reply has to be set before the step that causes the request, and run() or
 * advance() has to follow before anything is checked. Setting a reply again for the same path
 * replaces the earlier one, which is how reloads get new content. Index paths follow the order of
 * sections and rows in kAccount, so reordering that reply shifts them.
 */
#include "tests/Purchase/PurchaseTestSupport.h"

#include "Purchase/AccountCell.h"
#include "Purchase/AccountCellView.h"
#include "Purchase/AccountMarkup.h"
#include "Purchase/AccountViewController.h"
#include "Purchase/PurchaseViewController.h"
#include "Purchase/ReadMailStamp.h"
#include "Purchase/ServiceDetailView.h"
#include "Purchase/ServiceExchangeViewController.h"
#include "tests/Common/EmptyContentTestSupport.h"

#include "kit/foundation/DispatchQueue.h"
#include "kit/media/ImageEncoder.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/FolderTableView.h"
#include "kit/ui/NavigationItem.h"

#include <algorithm>
#include <variant>

using kit::testing::FakeReply;

namespace zelmora::testing {

namespace {

// Two sections: the stamps with the buy centre, the free stamp and a product bought at once; the
// gifts with the store.
constexpr const char* kAccount = R"({"retcode":1,"msg_list":[
    {"section_name":"Stamps","section_list":[
        {"pro_btn_title":"Buy","pro_text":"Stamps: <B1002C>12</> left","type":"stamp","flag":-1,"desc":"For greetings"},
        {"pro_btn_title":"Get it","pro_text":"Free read-mail stamp","type":"stampread","flag":-1},
        {"pro_btn_title":"Buy","pro_text":"10 stamps","pro_text_add":"$0.99","productid":"com.zelmora.client.stamp.10","type":"stamp"}]},
    {"section_name":"Gifts","section_list":[
        {"pro_btn_title":"","pro_text":"3 gifts received","type":"gift","flag":-1},
        {"pro_btn_title":"Store","pro_text":"Gift store","type":"gift","flag":-1}]}]})";

// Its row sits at { 0, 0 }, the same index path as the row of kWithoutPicture, so a picture
// arriving late for this list has a new row it could wrongly land on.
constexpr const char* kWithPicture = R"({"retcode":1,"msg_list":[{"section_name":"Stamps","section_list":[
    {"pro_btn_title":"Buy","pro_text":"10 stamps","productid":"com.zelmora.client.stamp.10","pic":"http://127.0.0.1/pics/stamp.png"}]}]})";
constexpr const char* kWithoutPicture = R"({"retcode":1,"msg_list":[{"section_name":"Gifts","section_list":[
    {"pro_btn_title":"Store","pro_text":"Gift store","type":"gift","flag":-1}]}]})";

// Encodes a real PNG, so that the picture reply can go through actual image decoding. Every fourth
// byte from index 3 is an alpha value; setting those to 255 makes the pixels opaque.
std::string pngBytes()
{
    kit::ui::Image image(2, 2, 1);
    for (size_t i = 3; i < image.rgba().size(); i += 4)
        image.rgba()[i] = 255;
    return kit::media::ImageEncoder::pngRepresentation(image);
}

// Keeps just the parts of a text command that the markup test compares. Only the horizontal
// position is held, because the runs follow each other along one line.
struct DrawnText {
    std::string text;
    kit::ui::Color color;
    double x = 0;
};

// Keeps the order in which the texts were drawn and skips the other kinds of command, so an index
// into the result is the number of the run.
std::vector<DrawnText> drawnTexts(const kit::ui::DrawingContext& context)
{
    std::vector<DrawnText> texts;
    for (const auto& command : context.commands()) {
        if (const auto* text = std::get_if<kit::ui::draw::DrawText>(&command))
            texts.push_back({ text->text, text->color, text->rect.x() });
    }
    return texts;
}

} // namespace

class AccountCentreTest : public PurchaseTest {
protected:
    AccountCentreTest()
    {
        // The factory captures this fixture and writes to its list, so it must not be run once the
        // test object is gone.
        ScreenRegistry::shared().registerScreen("GiftStoreViewController", [this](const ScreenRequest& request) {
            // 99 stands for a request without a member id. It keeps an absent id apart from an id
            // of 0, which is what the store row is expected to send.
            giftStoreFor.push_back(request.memberId.value_or(99));
            return kit::ui::ViewController::create();
        });
    }

    // The reply is set before the push, since showing the screen starts the load. When this
    // returns, run() has already let an undelayed reply be handled.
    std::shared_ptr<AccountViewController> openAccountCentre(const std::string& reply = kAccount)
    {
        fake.respond("GET", "/app.php", reply);
        auto screen = std::dynamic_pointer_cast<AccountViewController>(
            ScreenRegistry::shared().makeScreen(ScreenRequest("AccountViewController")));
        navigation->pushViewController(screen, false);
        run();
        return screen;
    }
    static std::shared_ptr<kit::ui::FolderTableView> table(AccountViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).findByType<kit::ui::FolderTableView>();
    }
    // Scrolled into sight first.
    std::shared_ptr<AccountCellView> rowView(AccountViewController& screen, kit::ui::IndexPath indexPath)
    {
        // A row that can't be scrolled to gives null instead of a cell, and rowButton() and
        // drawnOn() pass that on as null or as an empty list.
        if (driver.scrollToRow(table(screen), indexPath).isError())
            return nullptr;
        auto cell = std::dynamic_pointer_cast<AccountCell>(table(screen)->cellForRowAtIndexPath(indexPath));
        return cell ? cell->cellView() : nullptr;
    }
    // The row's button, while it shows one.
    std::shared_ptr<kit::ui::Button> rowButton(AccountViewController& screen, kit::ui::IndexPath indexPath)
    {
        auto row = rowView(screen, indexPath);
        // The search starts at the row's own view, so a button belonging to another row can't be
        // found by mistake.
        return row ? kit::testing::UiDriver(row).findByType<kit::ui::Button>() : nullptr;
    }
    // What a row draws: its texts, and its pictures by name in brackets.
    std::vector<std::string> drawnOn(AccountViewController& screen, kit::ui::IndexPath indexPath)
    {
        std::vector<std::string> drawn;
        auto row = rowView(screen, indexPath);
        // A row that has not been drawn yet also gives an empty list, so a check that something is
        // absent is only meaningful when the row is known to have been drawn.
        if (!row || !row->lastDrawing())
            return drawn;
        for (const auto& command : row->lastDrawing()->commands()) {
            if (const auto* text = std::get_if<kit::ui::draw::DrawText>(&command))
                drawn.push_back(text->text);
            // For example, the default picture comes out as "[product_logo]". The brackets keep a
            // picture's name from being taken for a text with the same wording, and commands
            // without an image are skipped.
            if (const auto* image = std::get_if<kit::ui::draw::DrawImage>(&command); image && image->image)
                drawn.push_back("[" + image->image->name() + "]");
        }
        return drawn;
    }
    static bool contains(const std::vector<std::string>& drawn, const std::string& piece)
    {
        return std::find(drawn.begin(), drawn.end(), piece) != drawn.end();
    }
    void press(AccountViewController& screen, kit::ui::IndexPath indexPath)
    {
        auto button = rowButton(screen, indexPath);
        // A failed assertion here leaves this helper only; the calling test goes on with its next
        // statement.
        ASSERT_TRUE(button);
        ASSERT_FALSE(driver.tap(button).isError());
        run();
    }
    // Reduces the right bar button to one comparable string: "none" without an item, "refresh" for
    // the system refresh item, and otherwise the item's own title.
    static std::string rightBarTitle(AccountViewController& screen)
    {
        auto item = screen.navigationItem()->rightBarButtonItem();
        if (!item)
            return "none";
        return item->systemItem() == kit::ui::BarButtonSystemItem::Refresh ? "refresh" : item->title();
    }
    static std::shared_ptr<kit::ui::AlertView> alertShown()
    {
        // The cast gives null both when nothing is presented and when the top view is of another
        // kind, so a null result means that no alert is on top.
        return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
    }

    // Gets one entry each time the gift store is made, so its length tells how often and its
    // values tell for whom.
    std::vector<uint32_t> giftStoreFor;
};

TEST(AccountMarkup, piecesCarryTheColourNamedBeforeThem)
{
    auto red = kit::ui::Color::rgb255(255, 0, 0);
    using Piece = AccountMarkup::Piece;
    struct Case {
        const char* text;
        std::vector<Piece> pieces;
    };
    // A piece without a colour is expected as nullopt, which leaves the choice to the caller. In
    // the second case "</>" ends the red run, so " stamps" has no colour again. In the fourth the
    // lower-case tag gives black, a set colour, unlike "<nocolour>", which gives none. Empty text
    // gives no pieces at all rather than one empty piece.
    const Case cases[] = {
        { "plain words", { { "plain words", std::nullopt } } },
        { "Left <FF0000>12</> stamps", { { "Left ", std::nullopt }, { "12", red }, { " stamps", std::nullopt } } },
        { "<255000000>red>not drawn", { { "red", red } } },           // Nine digits; only up to the next ">".
        { "a<ff0000>lower", { { "a", std::nullopt }, { "lower", kit::ui::Color::rgb255(0, 0, 0) } } },
        { "<nocolour>text<", { { "text", std::nullopt } } },         // Not a colour: the line's own.
        { "", {} },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AccountMarkup::parse(c.text), c.pieces);
    }
}

TEST(AccountMarkup, runsAreDrawnInOrderEachWhereTheLastEnded)
{
    kit::ui::DrawingContext context({ 0, 0, 320, 83 });
    auto font = kit::ui::Font::boldSystemFont(15);
    auto grey = kit::ui::Color::rgb255(51, 51, 51);
    // The tag is never closed, so red lasts to the end of the text. The result is the x position
    // where the last run ended, which lets a caller go on drawing from there.
    double end = AccountCellView::drawText(context, "Stamps left <FF0000>12 this month", grey, font, 75, 12);
    auto texts = drawnTexts(context);
    // Has to stop the test on a wrong count, as the lines below index both entries.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0].text, "Stamps left ");
    EXPECT_EQ(texts[0].color, grey);
    EXPECT_DOUBLE_EQ(texts[0].x, 75);
    EXPECT_EQ(texts[1].text, "12 this month");
    EXPECT_EQ(texts[1].color, kit::ui::Color::rgb255(255, 0, 0));
    double firstWidth = kit::ui::TextMeasurer::widthOfText("Stamps left ", font);
    // The second run must start at 75 plus the measured width of "Stamps left ", trailing space
    // included. The tolerance allows for rounding in the sums.
    EXPECT_NEAR(texts[1].x, 75 + firstWidth, 0.01);
    EXPECT_NEAR(end, texts[1].x + kit::ui::TextMeasurer::widthOfText("12 this month", font), 0.01);
}

TEST_F(AccountCentreTest, sectionsAndRowsComeFromTheReply)
{
    auto screen = openAccountCentre();
    ASSERT_EQ(table(*screen)->numberOfSections(), 2);
    EXPECT_TRUE(kit::testing::UiDriver(screen->view()).findByText("Stamps"));
    ASSERT_EQ(table(*screen)->numberOfRowsInSection(0), 3);
    // This row has both pro_text and pro_text_add, and both must be drawn.
    auto bought = drawnOn(*screen, { 0, 2 });
    EXPECT_TRUE(contains(bought, "10 stamps"));
    EXPECT_TRUE(contains(bought, "$0.99"));
    EXPECT_EQ(placeholderText(*screen), "(hidden)");
    EXPECT_EQ(rightBarTitle(*screen), text("service_for"));
    EXPECT_EQ(screen->title(), text("more_account"));

    auto request = fake.requestsTo("/app.php").front();
    // The whole query is compared, so the order of the parameters counts as well as their values.
    // A parameter added to the request has to be added here too.
    EXPECT_EQ(request.query.value_or(""),
        "action=serviceNew&func=has_service&uid=4242&token=t1&channelid=1&clientid=11&lang=en&ver=4.2");

    // Row { 1, 0 } has an empty pro_btn_title while its neighbour has "Store", so the pair shows
    // that the title decides whether a button appears.
    EXPECT_FALSE(rowButton(*screen, { 1, 0 })) << "no title, no button";
    EXPECT_TRUE(rowButton(*screen, { 1, 1 }));

    screen->navigationItem()->rightBarButtonItem()->performAction();
    run();
    EXPECT_TRUE(topScreen<ServiceExchangeViewController>());
}

TEST_F(AccountCentreTest, anEmptyFailedLoadTurnsTheExchangeButtonIntoRefresh)
{
    // openAccountCentre() takes the text of a reply and can't express a failed connection, so this
    // test opens the screen by hand.
    fake.respond("GET", "/app.php", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    auto screen = std::dynamic_pointer_cast<AccountViewController>(
        ScreenRegistry::shared().makeScreen(ScreenRequest("AccountViewController")));
    navigation->pushViewController(screen, false);
    run();
    EXPECT_EQ(rightBarTitle(*screen), "refresh");
    EXPECT_EQ(placeholderText(*screen), text("connect_err_list"));
    EXPECT_FALSE(shownTip(screen.get()).empty()) << "the error shows";

    // The working reply must be in place before the refresh item is used, because its action sends
    // the request again.
    fake.respond("GET", "/app.php", kAccount);
    screen->navigationItem()->rightBarButtonItem()->performAction();
    run();
    EXPECT_EQ(table(*screen)->numberOfSections(), 2);
    EXPECT_EQ(rightBarTitle(*screen), text("service_for"));
    EXPECT_EQ(placeholderText(*screen), "(hidden)");

    // The same failure as at the start, but now with two sections on screen. The difference in
    // outcome comes from the list already being there, not from the error.
    fake.respond("GET", "/app.php", FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    screen->getAccountData();
    run();
    EXPECT_EQ(rightBarTitle(*screen), text("service_for")) << "with a list shown, the list stays";
    EXPECT_EQ(table(*screen)->numberOfSections(), 2);
}

TEST_F(AccountCentreTest, otherRetcodesKeepTheListAndAnEmptyListShowsTheTip)
{
    auto screen = openAccountCentre();
    fake.respond("GET", "/app.php", R"({"retcode":-3})");
    screen->getAccountData();
    run();
    EXPECT_EQ(table(*screen)->numberOfSections(), 2);
    EXPECT_EQ(shownTip(screen.get()), text("account_stamp_get_error"));
    navigation->popToRootViewControllerAnimated(false);
    // Lets time pass after the first screen's tip, because the next screen is checked for showing
    // none.
    advance(3);

    // Retcode 1 with no sections counts as an answer, not as a failure. The message therefore goes
    // to the placeholder instead of a tip, and the exchange button does not turn into refresh.
    auto empty = openAccountCentre(R"({"retcode":1,"msg_list":[]})");
    EXPECT_TRUE(shownTip(empty.get()).empty()) << "no failure alert";
    EXPECT_EQ(placeholderText(*empty), text("account_stamp_get_error"));
    EXPECT_EQ(rightBarTitle(*empty), text("service_for"));
}

TEST_F(AccountCentreTest, buttonsBuyOrRunTheSpecialActionOfTheirType)
{
    auto screen = openAccountCentre();
    // The purchase asks the service before it goes on, so this reply has to exist before the
    // button is pressed.
    fake.respond("GET", kBuyPath, R"({"retcode":1,"tmpvalide":"v1"})");
    press(*screen, { 0, 2 });
    EXPECT_TRUE(screen->purchaseingViewController()) << "a missing flag reads 0: bought through the purchase hand-off";
    ASSERT_EQ(fake.requestsTo(kBuyPath).size(), 1u);
    // The "&" on both sides makes the match exact; without the closing one, an id such as
    // "com.zelmora.client.stamp.100" would pass too.
    EXPECT_NE(fake.requestsTo(kBuyPath)[0].query.value_or("").find("&productid=com.zelmora.client.stamp.10&"),
        std::string::npos);
    // The purchase overlay is taken down before the next row is pressed.
    screen->dropOverlay(ATViewController::OverlayKind::Purchase);

    press(*screen, { 1, 1 });
    // One entry with the value 0 shows that the store opened once and that a member id was given;
    // a missing id would have been recorded as 99.
    EXPECT_EQ(giftStoreFor, (std::vector<uint32_t> { 0 }));
    navigation->popViewControllerAnimated(false);
    run();

    press(*screen, { 0, 0 });
    EXPECT_TRUE(topScreen<PurchaseViewController>()) << "\"stamp\" opens the buy centre";
    navigation->popViewControllerAnimated(false);
    run();

    fake.respond("GET", "/mobile/iphone_pad.php", R"({"retcode":1})");
    press(*screen, { 0, 1 });
    ASSERT_EQ(fake.requestsTo("/mobile/iphone_pad.php").size(), 1u);
    // A position of 0 means that the query begins with this text. The device id after it is left
    // open, so the test does not depend on its value.
    EXPECT_EQ(fake.requestsTo("/mobile/iphone_pad.php")[0].query.value_or("").find("uid=4242&token=t1&deviceid="), 0u);
}

TEST_F(AccountCentreTest, theFreeStampMarksTheDeviceAndReloadsAfterTheAlert)
{
    auto screen = openAccountCentre();
    fake.respond("GET", "/mobile/iphone_pad.php", R"({"retcode":1})");
    // Called directly, without the row's button; the way from the button to this request is
    // covered by the test of the special actions.
    screen->getReadMailStamp();
    run();
    EXPECT_TRUE(ReadMailStamp::isGotTheReadMailStamp());
    auto alert = alertShown();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->message(), text("account_get_stamp_sucess"));
    EXPECT_EQ(alert->tag(), 11);
    // The reload hangs on the alert's button, so the count of two below is one request from
    // opening and one from dismissing the alert.
    ASSERT_FALSE(driver.pressAlertButton(0).isError());
    run();
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u) << "the list reloads";
}

TEST_F(AccountCentreTest, refusedStampsShowTheTextOfTheirCode)
{
    struct Case {
        int retcode;
        bool marked;
    };
    // Code -1 still marks the device as having its stamp, while -2 leaves it unmarked.
    for (Case c : { Case { -1, true }, Case { -2, false } }) {
        SCOPED_TRACE(c.retcode);
        // The marker is a file and would survive from the -1 case into the -2 case, which expects
        // none. Removing it first makes each case stand by itself.
        std::filesystem::remove(ReadMailStamp::markerPath());
        auto screen = openAccountCentre();
        fake.respond("GET", "/mobile/iphone_pad.php", "{\"retcode\":" + std::to_string(c.retcode) + "}");
        screen->getReadMailStamp();
        run();
        EXPECT_EQ(ReadMailStamp::isGotTheReadMailStamp(), c.marked);
        EXPECT_EQ(shownTip(screen.get()), text(("account_get_stamp_errcode_" + std::to_string(c.retcode)).c_str()));
        EXPECT_FALSE(alertShown());
        navigation->popToRootViewControllerAnimated(false);
    }
}

TEST_F(AccountCentreTest, noStampIsAskedForWhileTheListLoads)
{
    // The reply is held back for 5, so run() returns with the list still loading and the two calls
    // below fall into that time.
    fake.respond("GET", "/app.php", FakeReply::json(kAccount).after(5));
    auto screen = std::dynamic_pointer_cast<AccountViewController>(
        ScreenRegistry::shared().makeScreen(ScreenRequest("AccountViewController")));
    navigation->pushViewController(screen, false);
    run();
    screen->getReadMailStamp();
    screen->getAccountData();
    // Goes past the delay of 5, so the first load has finished before the counts are checked. One
    // list request in total shows that the second getAccountData() sent nothing.
    advance(6);
    EXPECT_TRUE(fake.requestsTo("/mobile/iphone_pad.php").empty());
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 1u);
    EXPECT_EQ(table(*screen)->numberOfSections(), 2);
}

TEST_F(AccountCentreTest, aRowFoldsOutItsDescriptionAndTheTableKeepsStillMeanwhile)
{
    auto screen = openAccountCentre();
    ASSERT_FALSE(driver.selectRow(this->table(*screen), { 0, 0 }).isError());
    run();
    // The new local hides the fixture's function of the same name even inside its own initializer,
    // so this-> is needed to reach the function.
    auto table = this->table(*screen);
    ASSERT_TRUE(table->isFolderOpen());
    EXPECT_EQ(table->openFolderIndexPath(), (kit::ui::IndexPath { 0, 0 }));
    EXPECT_EQ(kit::testing::UiDriver::textsOf(*shownOn<ServiceDetailView>(screen)),
        std::vector<std::string> { "For greetings" });
    EXPECT_FALSE(table->isScrollEnabled());
    // While the folder is open, a tap on another row closes it and gives scrolling back. The
    // checks follow without run(), so the closing must take effect at once.
    ASSERT_FALSE(driver.tap(table->cellForRowAtIndexPath({ 0, 2 })).isError());
    EXPECT_FALSE(table->isFolderOpen());
    EXPECT_TRUE(table->isScrollEnabled());
}

TEST_F(AccountCentreTest, picturesStillOnTheirWayAreDroppedWhenTheListIsReplaced)
{
    // The mode is set through a static call and is not tied to the fixture, so it is switched back
    // at the end of the test.
    kit::DispatchQueue::setInlineMode(true);
    // The picture takes 2 to arrive, which leaves time to replace the list before it does.
    fake.respond("GET", "/pics/stamp.png", FakeReply::bytes(pngBytes(), "image/png").after(2));
    auto screen = openAccountCentre(kWithPicture);
    // Makes sure that the picture was really asked for; otherwise the check on the new row would
    // pass without testing anything.
    ASSERT_EQ(fake.requestsTo("/pics/stamp.png").size(), 1u);
    fake.respond("GET", "/app.php", kWithoutPicture);
    screen->getAccountData();
    run();
    // Moves past the picture's delay of 2, so the late picture has had its chance to appear before
    // the new row is inspected.
    advance(3);
    EXPECT_TRUE(contains(drawnOn(*screen, { 0, 0 }), "[product_logo]"))
        << "the old row's picture stays off the new row";

    // The counter-check: with the picture's own row back in the list and enough time given, the
    // default picture has to go. Without this, a screen that never shows pictures would pass.
    fake.respond("GET", "/app.php", kWithPicture);
    screen->getAccountData();
    run();
    advance(3);
    EXPECT_FALSE(contains(drawnOn(*screen, { 0, 0 }), "[product_logo]")) << "its own picture";
    kit::DispatchQueue::setInlineMode(false);
}

TEST_F(AccountCentreTest, aCompletedPurchaseReloadsTheList)
{
    auto screen = openAccountCentre();
    // Posted without a product, so the reload must not depend on one being attached.
    kit::NotificationCenter::defaultCenter().post(kInAppPurchaseManagerTransactionSucceededNotification);
    run();
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u);
}

} // namespace zelmora::testing
