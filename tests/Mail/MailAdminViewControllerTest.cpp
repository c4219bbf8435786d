/*
 * Checks the reader for administrative mail on a fake server, together with the request texts that
 * MailRequests builds. A test shows a fresh reader, queues a reply for the read request, asks for
 * a mail by id, runs the loop and inspects the table and the web page. The last test needs no
 * screen and compares the built strings directly.
 */
#include "Mail/MailAdminViewController.h"
#include "Mail/MailRequests.h"
#include "Modal/Mail.h"
#include "tests/Mail/MailTestSupport.h"

#include "kit/media/TextMeasurer.h"
#include "kit/ui/TableView.h"
#include "kit/ui/WebView.h"

namespace zelmora::testing {
namespace {

class MailAdmin : public MailScreensTest {
protected:
    // Puts a new reader at the root of the window, so a repeated call leaves nothing of the former
    // mail on screen. The loop runs once before a mail is asked for.
    std::shared_ptr<MailAdminViewController> showReader()
    {
        auto reader = MailAdminViewController::create();
        navigation = kit::ui::NavigationController::create(reader);
        frame->m_window->setRootViewController(navigation);
        run();
        return reader;
    }
    std::shared_ptr<kit::ui::TableView> table() const { return driver.findByType<kit::ui::TableView>(); }
    std::shared_ptr<kit::ui::WebView> page() const { return driver.findByType<kit::ui::WebView>(); }
};

// The first way of asking adds adm=1 and accepts a reply without a code. The second sends no adm
// and gets code 1. Both run on the same reader, so the second mail must replace the first.
TEST_F(MailAdmin, bothReadersAskForTheMailAndShowSubjectAndBody)
{
    auto reader = showReader();
    EXPECT_EQ(reader->adTag(), 106);
    fake.respond("GET", "/msg/showmsg.php", R"({"subject":"Welcome","content":"<p>Hi</p>"})");
    reader->showMailInfo("7&x");
    run();
    EXPECT_EQ(lastQuery("/msg/showmsg.php"), "adm=1&uid=4242&msg_id=7&x&token=t1&boxtype=inbox&clientid=11");
    // The query compared above is already unescaped. The raw one shows that the ampersand in the
    // id goes out as %26; otherwise "x" would become a parameter of its own.
    EXPECT_NE(fake.requestsTo("/msg/showmsg.php")[0].query->find("msg_id=7%26x&"), std::string::npos);
    EXPECT_NE(driver.findByText(kit::format(text("mail_subject_format").c_str(), "Welcome")), nullptr);
    EXPECT_EQ(table()->numberOfRowsInSection(0), 1);
    ASSERT_TRUE(page());
    // The body row is tied to the height of the view, so the 42 has to follow a change in the
    // reader's layout.
    EXPECT_EQ(table()->rectForRowAtIndexPath({ 0, 0 }).height(), reader->view()->bounds().height() - 42);

    fake.respond("GET", "/msg/showmsg.php", R"({"retcode":1,"subject":"Notice","content":"Body"})");
    reader->showMailInfoEx("8");
    run();
    EXPECT_EQ(lastQuery("/msg/showmsg.php"), "uid=4242&msg_id=8&token=t1&boxtype=inbox&clientid=11");
    EXPECT_EQ(reader->curMail()->content, "Body");
}

// Three ways to end blank: a refusing code, no code at all, and no subject. The middle reply would
// be accepted by showMailInfo(), but showMailInfoEx() insists on a code.
TEST_F(MailAdmin, aRefusedOrSubjectlessMailLeavesTheScreenBlank)
{
    for (const char* reply : { R"({"retcode":-1,"subject":"S","content":"C"})", R"({"subject":"S","content":"C"})",
             R"({"retcode":1,"content":"C"})" }) {
        SCOPED_TRACE(reply);
        auto reader = showReader();
        fake.respond("GET", "/msg/showmsg.php", reply);
        reader->showMailInfoEx("8");
        run();
        EXPECT_EQ(table()->numberOfRowsInSection(0), 0);
        EXPECT_EQ(table()->rectForHeaderInSection(0).height(), 0);
    }
}

TEST_F(MailAdmin, theHeaderGrowsWithTheSubject)
{
    auto reader = showReader();
    std::string subject(400, 'w');
    // A space at 6, 13, 20 and so on cuts the text into six-letter words, so it wraps between
    // words.
    for (size_t i = 6; i < subject.size(); i += 7)
        subject[i] = ' ';
    fake.respond("GET", "/msg/showmsg.php", R"({"subject":")" + subject + R"(","content":"C"})");
    reader->showMailInfo("1");
    run();
    // The height is measured on the formatted subject, prefix included, because that is what the
    // header shows. More than two line heights proves that it wrapped, and the header adds 20 to
    // it.
    double lines = MailAdminViewController::subjectHeight(kit::format(text("mail_subject_format").c_str(), subject));
    EXPECT_GT(lines, kit::ui::TextMeasurer::lineHeight(kit::ui::Font::systemFont(17)) * 2);
    EXPECT_EQ(table()->rectForHeaderInSection(0).height(), lines + 20);
}

TEST_F(MailAdmin, onlyWebLinksLeaveTheApplication)
{
    auto reader = showReader();
    fake.respond("GET", "/msg/showmsg.php", R"({"subject":"S","content":"<a href='https://x.local/a'>a</a>"})");
    reader->showMailInfo("1");
    run();
    auto shown = page();
    ASSERT_TRUE(shown);
    auto& app = kit::ui::Application::sharedApplication();
    // The application object is shared, so the links opened earlier are counted first. Of the
    // three clicks, the https one alone may add to them.
    auto before = app.openedURLs().size();
    shown->clickLink("https://x.local/a");
    shown->clickLink("tel:12345");
    shown->clickLink("javascript:alert(1)");
    run();
    ASSERT_EQ(app.openedURLs().size(), before + 1);
    EXPECT_EQ(app.openedURLs().back(), "https://x.local/a");
    EXPECT_EQ(reader->curMail()->content, "<a href='https://x.local/a'>a</a>");
}

// The outbox read drops the paging arguments, while the inbox read appends them. Box 3 uses a
// count address of its own, adds ad=1 to a page request, and deletes as an inbox with adm=1.
TEST(MailRequestsTexts, readAndDeleteTextsPerBox)
{
    MailRequester who { 5, "t", 1, "2.1" };
    EXPECT_EQ(MailRequests::read(who, 2, "m", 3, 4, 104).parameters,
        "uid=5&msg_id=m&token=t&boxtype=outbox&clientid=11");
    EXPECT_EQ(MailRequests::read(who, 1, "m", 3, 4, 104).parameters,
        "uid=5&msg_id=m&token=t&boxtype=inbox&clientid=11&page=3&pagenum=15&num=4&order=19");
    EXPECT_EQ(MailRequests::count(who, 3).url.substr(MailRequests::count(who, 3).url.rfind('/')), "/listadmcount.php");
    EXPECT_EQ(MailRequests::page(who, 3, 2).parameters,
        "uid=5&token=t&page_size=15&p=2&clientid=11&channelid=1&filter=1&ver=2.1&ad=1");
    // Ids are numbered from 0 and put in single quotes. An empty list still gives a pair of
    // braces.
    EXPECT_EQ(MailRequests::msgidText({ "a", "b" }), "{0:'a',1:'b'}");
    EXPECT_EQ(MailRequests::msgidText({}), "{}");
    EXPECT_EQ(kit::url::unescape(MailRequests::deleteMsgs(who, 3, "{0:'a'}").parameters).value_or(""),
        "uid=5&msgid={0:'a'}&token=t&boxtype=inbox&adm=1&clientid=11");
    struct Case {
        uint32_t count;
        uint32_t pages;
    };
    // Fifteen mails fill a page and a started page counts as a whole one: 15 gives 1, 16 gives 2,
    // 31 gives 3, and none gives 0.
    for (auto c : { Case { 0, 0 }, Case { 1, 1 }, Case { 15, 1 }, Case { 16, 2 }, Case { 31, 3 } })
        EXPECT_EQ(MailRequests::pagesForCount(c.count), c.pages) << c.count;
}

} // namespace
} // namespace zelmora::testing
