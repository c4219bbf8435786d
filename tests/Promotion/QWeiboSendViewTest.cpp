/*
 * Tests the post dialog by itself, with a listener in place of the share route. The first part
 * checks how text is measured against the limit of 140; the rest opens a dialog, edits or sends
 * its text and reads the label, the button, the signed request and the listener. The dialog hands
 * over the service's reply as it came and does not judge it. Requests are signed with the token
 * held in the shared device info, which a test must set before it checks the signature.
 */
#include "tests/Promotion/ShareTestSupport.h"

#include "Promotion/QWeiboSendView.h"

#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/TextView.h"

namespace zelmora::testing {

namespace {

// The piece is one character in UTF-8, often several bytes long, so times counts characters and
// not bytes.
std::string repeated(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

// Keeps replies and errors apart and in order of arrival. Dismissals are counted rather than
// flagged, so that a second call would show.
class Listener : public QWBSendViewDelegate {
public:
    void requestDidLoad(const std::string& data) override { replies.push_back(data); }
    void requestDidFailWithError(const std::string& error) override { errors.push_back(error); }
    void sendViewDidDismiss(QWeiboSendView&) override { ++dismissed; }
    std::vector<std::string> replies;
    std::vector<std::string> errors;
    int dismissed = 0;
};

} // namespace

TEST(QWeiboSendViewCount, countsUtf16UnitsAsTheServiceDoes)
{
    struct Case {
        const char* name;
        std::string text;
        int count;
    };
    // Units below the CJK range weigh a half and the sum is rounded up once, at the end. Three
    // two-byte letters make 1.5 and so 2; "ab", an emoji and a CJK character make 1 + 1 + 1 = 3.
    // Rounding each letter by itself would give 280 instead of 140 for the 280 ASCII letters.
    const Case cases[] = {
        { "empty", "", 0 },
        { "one ASCII letter is a half, rounded up", "a", 1 },
        { "280 ASCII letters", repeated("a", 280), 140 },
        { "281 ASCII letters: a final half counts whole", repeated("a", 281), 141 },
        { "140 CJK characters", repeated("\xE4\xBD\xA0", 140), 140 },
        { "two-byte letters are halves", "\xC3\xA9\xC3\xA9\xC3\xA9", 2 },
        { "an emoji's two units count 1", "\xF0\x9F\x98\x80", 1 },
        { "mixed", "ab\xF0\x9F\x98\x80\xE4\xBD\xA0", 3 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(QWeiboSendView::calculateTextNumber(c.text), c.count);
    }
}

class QWeiboSendViewTest : public ShareTest {
protected:
    // Lets a second pass after show(), so that frames and controls are read when the dialog has
    // settled.
    std::shared_ptr<QWeiboSendView> open(const std::string& text, std::shared_ptr<kit::ui::Image> image = nullptr)
    {
        auto dialog = QWeiboSendView::initWithWeiboText(text, std::move(image), listener);
        dialog->show();
        advance(1);
        return dialog;
    }
    // The pixels are RGBA with four bytes each, so bytes 3, 7, 11 and so on are the alpha values.
    // Setting them to 255 makes the picture opaque.
    static std::shared_ptr<kit::ui::Image> photo(int width, int height)
    {
        auto image = std::make_shared<kit::ui::Image>(width, height, 1);
        for (size_t i = 3; i < image->rgba().size(); i += 4)
            image->rgba()[i] = 255;
        return image;
    }

    // Searches below the dialog alone, so a text view elsewhere in the window cannot be picked up
    // by mistake.
    static std::shared_ptr<kit::ui::TextView> textArea(const std::shared_ptr<QWeiboSendView>& dialog)
    {
        return kit::testing::UiDriver(dialog).findByType<kit::ui::TextView>();
    }
    // The panel the dialog's controls sit on.
    static std::shared_ptr<kit::ui::View> panel(const std::shared_ptr<QWeiboSendView>& dialog)
    {
        return textArea(dialog)->superview();
    }

    std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

TEST_F(QWeiboSendViewTest, countLabelAndSendButtonFollowTheText)
{
    // The label shows what is left, 140 minus the count: 141 characters give "-1". Exactly 0 left
    // may still be sent. Empty text leaves the button enabled too, since it is refused on sending.
    struct Case {
        std::string text;
        const char* label;
        bool enabled;
        bool red;
    };
    const Case cases[] = {
        { "", "140", true, false },
        { repeated("\xE4\xBD\xA0", 140), "0", true, false },
        { repeated("\xE4\xBD\xA0", 141), "-1", false, true },
    };
    // One dialog serves the three cases, so the label and the button have to follow each edit
    // rather than just the opening text.
    auto dialog = open("");
    kit::testing::UiDriver onDialog(dialog);
    auto send = std::dynamic_pointer_cast<kit::ui::Button>(onDialog.findByText(text("send")));
    ASSERT_TRUE(send);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(driver.replaceText(textArea(dialog), c.text));
        // Looked up by the expected number, so finding the label is already the check of the
        // count.
        auto count = std::dynamic_pointer_cast<kit::ui::Label>(onDialog.findByText(c.label));
        ASSERT_TRUE(count);
        EXPECT_EQ(send->isEnabled(), c.enabled);
        EXPECT_EQ(count->textColor() == kit::ui::Color::redColor(), c.red);
    }
}

TEST_F(QWeiboSendViewTest, emptyTextIsRefusedWithAnAlert)
{
    auto dialog = open("");
    // Calls the handler directly. The empty-text check has to sit there, because the button does
    // not stop this case.
    dialog->sendBtnTouched();
    EXPECT_EQ(takeAlert(), std::make_pair(text("weibo_qq"), text("weibo_please_input_content")));
    EXPECT_TRUE(fake.requests().empty());
}

TEST_F(QWeiboSendViewTest, textAndImageGoToTheirOwnPathsSigned)
{
    auto& device = *ShareData::sharedInstance().deviceInfo();
    device.QQTokenKey = "access-1";
    device.QQTokenSecret = "secret-1";
    // Both paths get an answer, so a request on the wrong one shows up in the path comparison and
    // not as a network failure.
    fake.respond("POST", "/api/t/add", R"({"errcode":0})");
    fake.respond("POST", "/api/t/add_pic", R"({"errcode":0})");

    auto image = photo(300, 200);
    auto withImage = open("Look", image);
    // The view is found by the full 300 x 200 size of the image it holds, which proves that the
    // picture itself was not shrunk for display.
    auto shown = kit::testing::UiDriver(withImage).find([&](const kit::ui::View& view) {
        auto picture = dynamic_cast<const kit::ui::ImageView*>(&view);
        return picture && picture->image() && picture->image()->size() == image->size(); // Kept smaller.
    });
    ASSERT_TRUE(shown);
    // The frame is scaled by 0.4 in both directions, 300 to 120 and 200 to 80, so the proportions
    // are kept.
    EXPECT_EQ(shown->frame().size.width, 120);
    EXPECT_EQ(shown->frame().size.height, 80);
    withImage->sendBtnTouched();
    run();
    auto picture = fake.lastRequest();
    EXPECT_EQ(picture.path, "/api/t/add_pic");
    EXPECT_NE(picture.body.find("filename=\"zelmoraimage.jpg\""), std::string::npos);
    // In a multipart body a blank line separates a field's headers from its content, hence the two
    // line ends before the text.
    EXPECT_NE(picture.body.find("name=\"content\"\r\n\r\nLook"), std::string::npos);
    EXPECT_NE(picture.headers.value("Authorization").value_or("").find("oauth_token=\"access-1\""), std::string::npos);
    // The secret goes into the signature's key and must never be written into the header itself.
    EXPECT_EQ(picture.headers.value("Authorization").value_or("").find("secret-1"), std::string::npos);

    withImage->clearImageBtnTouched(); // Removed before sending: the text alone goes.
    withImage->sendBtnTouched();
    run();
    auto textOnly = fake.lastRequest();
    EXPECT_EQ(textOnly.path, "/api/t/add");
    // FF D8 are the first two bytes of a JPEG, so their absence shows that no picture went along.
    EXPECT_EQ(textOnly.body.find("\xFF\xD8"), std::string::npos);
    EXPECT_NE(textOnly.body.find("content=Look&format=json&clientip=127.0.0.1"), std::string::npos);
    // Both replies arrive unparsed and in order. The listener closes nothing, which is why one
    // dialog could send twice.
    EXPECT_EQ(listener->replies, (std::vector<std::string> { R"({"errcode":0})", R"({"errcode":0})" }));
}

TEST_F(QWeiboSendViewTest, connectionFailureIsToldWithItsText)
{
    fake.respond("POST", "/api/t/add", kit::testing::FakeReply::failure(kit::UrlErrorCode::NotConnectedToInternet));
    auto dialog = open("Hello");
    dialog->sendBtnTouched();
    run();
    ASSERT_EQ(listener->errors.size(), 1u);
    // A result of 0 means the text begins with this prefix. What follows is the system's own
    // wording and is not compared.
    EXPECT_EQ(listener->errors[0].rfind("connection error:", 0), 0u);
    EXPECT_TRUE(dialog->superview()); // Stays open with its text.
    // Half a second covers the animated removal; the listener must then have been told exactly
    // once.
    dialog->dismiss(true);
    advance(0.5);
    EXPECT_EQ(listener->dismissed, 1);
    EXPECT_FALSE(dialog->superview());
}

TEST_F(QWeiboSendViewTest, keyboardLiftsThePanelOnPhonesOnly)
{
    auto dialog = open("Hello");
    // Margins of 16 on both sides of 288 fill a width of 320.
    ASSERT_EQ(panel(dialog)->frame(), kit::ui::Rect(16, 63, 288, 335));
    textArea(dialog)->becomeFirstResponder();
    advance(0.5);
    // The top rises by 51 and the height grows by 102, so the panel's centre stays at 230.5: 63 +
    // 335 / 2 before, 12 + 437 / 2 now.
    EXPECT_EQ(panel(dialog)->frame(), kit::ui::Rect(16, 12, 288, 437));
    textArea(dialog)->resignFirstResponder();
    advance(0.5);
    // Giving up the focus must restore the first frame exactly, or the panel would drift with each
    // use of the keyboard.
    EXPECT_EQ(panel(dialog)->frame(), kit::ui::Rect(16, 63, 288, 335));
}

} // namespace zelmora::testing
