/*
 * Checks the page listing a member's services, gifts and stamps, along with the text line that
 * describes a service. Replies are given to the fake service before the page is pushed, and the
 * tests then compare the kinds of rows section by section and the texts each row draws. Before an
 * answer the page has only the stamp section; an accepted answer puts services and gifts above it,
 * so the index of the stamp section moves from 0 to 2. Row views are looked up again after a
 * reload or a change of state.
 */
#include "tests/Purchase/PurchaseTestSupport.h"

#include "Purchase/MyAccountCellView.h"
#include "Purchase/MyAccountViewController.h"
#include "Purchase/PurchaseAccountRequests.h"
#include "Purchase/PurchaseViewController.h"
#include "Purchase/ReadMailStamp.h"
#include "Purchase/ServiceDetailView.h"

#include "kit/foundation/Format.h"
#include "kit/ui/Button.h"
#include "kit/ui/DrawingContext.h"
#include "kit/ui/FolderTableView.h"
#include "kit/ui/TableViewCell.h"

using kit::testing::FakeReply;

namespace zelmora::testing {

namespace {

// The two stamp counts differ, 12 and 1, so a mix-up between the two stamp rows would show. Both
// services carry a balance, though only the row of the first is checked for drawing it.
constexpr const char* kServices = R"({"retcode":1,"list":{"gift":3,"stamp":{"num":12,"kxnum":1},"service":[
    {"service_id":150,"service_name":"Mobile package","expiry_time":"2027-01-31 23:59:59","balance":"42 min","desc":"Calls"},
    {"service_id":40,"service_name":"Diamond membership","expiry_time":"2027-02-01 08:00:00","balance":"9","desc":"First"}]}})";

// Draws the view afresh into its own context, so the result shows the view's present state and
// needs no earlier drawing. The order of the texts is the drawing order, which the tests rely on
// when they index [1].
std::vector<std::string> textsDrawnBy(MyAccountCellView& view)
{
    kit::ui::DrawingContext context(view.bounds());
    view.draw(context);
    std::vector<std::string> texts;
    for (const auto& command : context.commands()) {
        if (const auto* text = std::get_if<kit::ui::draw::DrawText>(&command))
            texts.push_back(text->text);
    }
    return texts;
}

} // namespace

// Takes the reply as an object rather than as text, so a test can delay it, and finds the row's
// view inside the cell by its tag.
class MyAccountTest : public PurchaseTest {
protected:
    std::shared_ptr<MyAccountViewController> openMyAccount(FakeReply reply)
    {
        fake.respond("POST", "/app.php", std::move(reply));
        auto screen = std::dynamic_pointer_cast<MyAccountViewController>(
            ScreenRegistry::shared().makeScreen(ScreenRequest("MyAccountViewController")));
        navigation->pushViewController(screen, false);
        run();
        return screen;
    }
    static std::shared_ptr<kit::ui::FolderTableView> table(MyAccountViewController& screen)
    {
        return kit::testing::UiDriver(screen.view()).findByType<kit::ui::FolderTableView>();
    }
    // Scrolled into sight first.
    std::shared_ptr<MyAccountCellView> rowView(MyAccountViewController& screen, kit::ui::IndexPath indexPath)
    {
        if (driver.scrollToRow(table(screen), indexPath).isError())
            return nullptr;
        auto cell = table(screen)->cellForRowAtIndexPath(indexPath);
        // The view is looked up by tag 11 in the cell's content view; a different tag or kind of
        // view there gives null.
        return cell ? std::dynamic_pointer_cast<MyAccountCellView>(cell->contentView()->viewWithTag(11)) : nullptr;
    }
    // Every row's kind, section by section.
    std::vector<std::vector<int>> rowTypes(MyAccountViewController& screen)
    {
        std::vector<std::vector<int>> types;
        auto shown = table(screen);
        for (int section = 0; section < shown->numberOfSections(); ++section) {
            types.emplace_back();
            for (int row = 0; row < shown->numberOfRowsInSection(section); ++row) {
                auto view = rowView(screen, { section, row });
                // A row whose view can't be found is noted as -1, which matches none of the
                // expected kinds, so the comparison fails and shows where.
                types.back().push_back(view ? view->type() : -1);
            }
        }
        return types;
    }
};

TEST_F(MyAccountTest, theStampRowsShowAloneUntilTheAnswerThenEverySection)
{
    // The delay of 5 keeps the answer away during run(), so the page can be checked in its first
    // state.
    auto screen = openMyAccount(FakeReply::json(kServices).after(5));
    EXPECT_EQ(rowTypes(*screen), (std::vector<std::vector<int>> { { 0, 1 } }));
    // The count is drawn as a single space, so the row still has a second text and index 1 exists
    // before the answer.
    EXPECT_EQ(textsDrawnBy(*rowView(*screen, { 0, 0 }))[1], " ") << "no count yet";

    advance(6);
    // Two services of kind 3, then the gift row of kind 5, then the stamp rows 0 and 1, which have
    // moved from section 0 to section 2.
    EXPECT_EQ(rowTypes(*screen), (std::vector<std::vector<int>> { { 3, 3 }, { 5 }, { 0, 1 } }));
    EXPECT_EQ(textsDrawnBy(*rowView(*screen, { 2, 0 })),
        (std::vector<std::string> { text("account_type_0"), "12", text("account_number_zhang") }));
    EXPECT_EQ(textsDrawnBy(*rowView(*screen, { 2, 1 }))[1], "1");
    EXPECT_EQ(textsDrawnBy(*rowView(*screen, { 1, 0 }))[1], kit::format(text("account_gift_left_format").c_str(), "3"));
    // The time of day is cut from the expiry, and two spaces part the date from the balance.
    EXPECT_EQ(textsDrawnBy(*rowView(*screen, { 0, 0 })),
        (std::vector<std::string> { "Mobile package",
            kit::format(text("account_service_left_format").c_str(), "2027-01-31") + "  "
                + kit::format(text("account_mobile_left_format").c_str(), "42 min") }));
    // Loading the page also records the services on the member, so other code can ask the member
    // about them.
    EXPECT_TRUE(member->hasService(150));
    EXPECT_TRUE(member->hasService(40));

    // Looks for single values in the body and leaves open how they are encoded and in which order
    // they come.
    auto body = fake.requestsTo("/app.php").front().body;
    for (const char* value : { "has_service", "4242", "t1" })
        EXPECT_NE(body.find(value), std::string::npos) << body;
}

TEST_F(MyAccountTest, retcodesTwoAndMinusTwoFillThePageAndOthersKeepIt)
{
    struct Case {
        const char* reply;
        std::vector<std::vector<int>> rows;
        bool failed;
    };
    // An empty service list still gets one row, of kind 4, so the section is not left empty. The
    // -2 reply has neither gift nor stamp part, yet those sections appear. Retcode 0 changes
    // nothing: the page keeps its first state with the two stamp rows, and the error is shown as a
    // tip.
    const Case cases[] = {
        { R"({"retcode":2,"list":{"gift":0,"stamp":{"num":0,"kxnum":0},"service":[]}})", { { 4 }, { 5 }, { 0, 1 } }, false },
        { R"({"retcode":-2,"list":{"service":[{"service_id":41,"service_name":"Mail"}]}})", { { 3 }, { 5 }, { 0, 1 } }, false },
        { R"({"retcode":0})", { { 0, 1 } }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        auto screen = openMyAccount(FakeReply::json(c.reply));
        EXPECT_EQ(rowTypes(*screen), c.rows);
        // Compares two booleans, so the accepted cases also check that the error tip is absent.
        EXPECT_EQ(shownTip(screen.get()) == text("account_stamp_get_error"), c.failed);
        navigation->popToRootViewControllerAnimated(false);
        // Gives the tip time to pass before the next case opens its page.
        advance(3);
    }
}

TEST(MyAccountService, theSecondLineHoldsTheEndDateAndForSomeTheBalance)
{
    struct Case {
        int serviceId;
        const char* expiry;
        const char* balance;
        std::string line;
    };
    auto until = [](const char* date) { return kit::format(kit::localized("account_service_left_format").c_str(), date); };
    auto balance = kit::format(kit::localized("account_mobile_left_format").c_str(), "42 min");
    // Services 150 and 15002 show their balance, while 40 has one but does not show it. The
    // separator appears only when both parts do: "2027-1-3" is dropped as too short and leaves the
    // balance alone, without leading spaces. With neither part the line is empty.
    const Case cases[] = {
        { 150, "2027-01-31 23:59:59", "42 min", until("2027-01-31") + "  " + balance },
        { 150, "2027-1-3", "42 min", balance }, // Too short for a date and a time.
        { 15002, "", "42 min", balance },
        { 40, "2027-01-31 23:59:59", "42 min", until("2027-01-31") },
        { 150, "2027-01-31 23:59:59", "", until("2027-01-31") },
        { 7, "", "", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.serviceId);
        MyAccountService service;
        service.serviceId = c.serviceId;
        // The type is derived from the id here because the service is filled in by hand and not
        // from a reply.
        service.type = MyAccountService::typeOfServiceId(c.serviceId);
        service.expiryTime = c.expiry;
        service.balance = c.balance;
        EXPECT_EQ(service.expiryAndBalanceLine(), c.line);
    }
    EXPECT_EQ(MyAccountService::typeOfServiceId(15002), "golden");
    // An id without a known type gives an empty text rather than an error.
    EXPECT_EQ(MyAccountService::typeOfServiceId(0), "");
}

TEST_F(MyAccountTest, noServiceShowsTheCentredButtonThatLeadsToTheBuyCentre)
{
    auto screen = openMyAccount(FakeReply::json(R"({"retcode":1,"list":{"gift":0,"service":[]}})"));
    auto tip = rowView(*screen, { 0, 0 });
    ASSERT_TRUE(tip);
    EXPECT_EQ(tip->type(), MyAccountCellView::kNoService);
    // Centres a button 90 wide: in a row 320 wide, x would be (320 - 90) / 2 = 115.
    EXPECT_EQ(tip->actionBtn()->frame().x(), (tip->bounds().width() - 90) / 2);
    EXPECT_EQ(tip->actionBtn()->titleForState(kit::ui::ControlState::Normal), text("account_buyservice"));
    ASSERT_FALSE(driver.tap(tip->actionBtn()).isError());
    run();
    EXPECT_TRUE(topScreen<PurchaseViewController>());
}

TEST_F(MyAccountTest, theReadMailRowHidesItsButtonAndTheFreeStampWorksAsInTheAccountCentre)
{
    auto screen = openMyAccount(FakeReply::json(kServices));
    auto readMail = rowView(*screen, { 2, 1 });
    // The button is hidden but enabled. Its enabled state still tells whether the free stamp can
    // be had, which is why the check after the request looks at it again.
    EXPECT_TRUE(readMail->actionBtn()->isHidden());
    EXPECT_TRUE(readMail->actionBtn()->isEnabled());

    fake.respond("GET", "/mobile/iphone_pad.php", R"({"retcode":1})");
    // A hidden button can't be tapped like a visible one, so the handler is called with the button
    // itself.
    screen->btnClicked(*readMail->actionBtn());
    run();
    EXPECT_TRUE(ReadMailStamp::isGotTheReadMailStamp());
    // Fetches the row's view anew, since the one found earlier may no longer be the view on
    // screen. The button is disabled once the stamp has been obtained, already before the alert is
    // dismissed.
    EXPECT_FALSE(rowView(*screen, { 2, 1 })->actionBtn()->isEnabled());
    ASSERT_FALSE(driver.pressAlertButton(0).isError());
    run();
    EXPECT_EQ(fake.requestsTo("/app.php").size(), 2u) << "reloaded through the services";
}

TEST_F(MyAccountTest, aRowFoldsOutWhatItIsAbout)
{
    auto screen = openMyAccount(FakeReply::json(kServices));
    struct Case {
        kit::ui::IndexPath row;
        std::string summary;
    };
    // One row from each section: a service shows the "desc" of its reply, here that of the second
    // service, while the gift and stamp rows show fixed localized texts.
    const Case cases[] = {
        { { 0, 1 }, "First" },
        { { 1, 0 }, text("account_type_g_summary") },
        { { 2, 1 }, text("account_type_1_summary") },
    };
    for (const auto& c : cases) {
        screen->didSelectRowAtIndexPath(*table(*screen), c.row);
        // Checked before run(), so the folder must be registered as open as soon as the row is
        // selected.
        EXPECT_EQ(table(*screen)->openFolderIndexPath(), c.row);
        run();
        EXPECT_EQ(kit::testing::UiDriver::textsOf(*shownOn<ServiceDetailView>(screen)),
            std::vector<std::string> { c.summary });
        // Closes the folder so that the next selection starts with none open; a selection made
        // while one is open might just close it.
        table(*screen)->closeCurrentFolder();
    }
}

} // namespace zelmora::testing
