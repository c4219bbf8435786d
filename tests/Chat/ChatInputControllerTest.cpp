/*
 * Drives the chat input bar, its two panels and the keyboard through a live view tree in a 320 ×
 * 568 window, and compares texts, frames and host calls with exact values. The controller gets the
 * view, the table above the bar, a small code table and a host that logs what it is told in one
 * list. Tests type, press buttons or call the controller's panel callbacks, then read the state
 * back at once. The host's log grows through a whole test, so its checks depend on all earlier
 * steps.
 */
#include "tests/Chat/ChatLayoutFixture.h"

#include "Chat/ChatFaceKeyboard.h"
#include "Chat/ChatInputBar.h"
#include "Chat/ChatInputController.h"
#include "Chat/ChatMoreKeyboard.h"
#include "Common/ZMPlaceHolderTextView.h"
#include "Extends/ShownText.h"
#include "kit/foundation/Text.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/TableView.h"
#include "kit/ui/TableViewCell.h"
#include "kit/ui/TableViewDataSource.h"
#include "kit/ui/Window.h"

using namespace zelmora;
using kit::ui::Rect;

namespace {

struct Rows : kit::ui::TableViewDataSource {
    int rows = 30;
    int numberOfRowsInSection(kit::ui::TableView&, int) override { return rows; }
    std::shared_ptr<kit::ui::TableViewCell> cellForRowAtIndexPath(kit::ui::TableView&, kit::ui::IndexPath) override
    {
        return kit::ui::TableViewCell::create(kit::ui::TableViewCellStyle::Default, "row");
    }
};

// The chat screen's side: it sends what is not blank and then lets the bar reset.
struct Screen : ChatInputHost {
    std::vector<std::string> heard;
    // Set by the fixture once the controller exists, because creating the controller already needs
    // the screen. Being weak, it does not keep the controller alive.
    std::weak_ptr<ChatInputController> input;
    void sendChatMessage() override
    {
        auto controller = input.lock();
        // Logged before the blank check, so a refused text shows up too, and read before
        // didSendText, which empties the input. Only spaces count as blank.
        heard.push_back("send " + controller->text());
        if (controller->text().find_first_not_of(' ') != std::string::npos)
            controller->didSendText();
    }
    void notifyIsTypingTo() override { heard.push_back("typing"); }
    void exitRecord() override { heard.push_back("exit record"); }
    void chatFaceKeyboardClickedDict(const kit::Value& dict) override { heard.push_back("item " + dict.value("emid", "")); }
    void chatMoreKeyboardClicked(int tag) override { heard.push_back("key " + std::to_string(tag)); }
};

struct ChatInputControllerTest : zelmora::testing::ChatLayoutFixture {
    std::shared_ptr<kit::ui::Window> window = kit::ui::Window::create({ 0, 0, 320, 568 });
    std::shared_ptr<kit::ui::View> view = kit::ui::View::create({ 0, 0, 320, 568 });
    std::shared_ptr<kit::ui::TableView> table = kit::ui::TableView::create({ 0, 0, 320, 518 });
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<Screen> screen = std::make_shared<Screen>();
    std::shared_ptr<ChatInputController> input;

    ChatInputControllerTest()
    {
        window->makeKeyAndVisible();
        window->addSubview(view);
        table->setDataSource(rows);
        table->reloadData();
        view->addSubview(table);
        // The codes hold edge cases for backspace: in "[abcdefghi]" the "[" stands 10 characters
        // before the "]", in "[abcdefghij]" 11, and "[empty]" is listed but has no picture name.
        auto faces = std::make_shared<FaceDictionary>(FaceDictionary { { "[smile]", "001" }, { "[cry]", "009" },
            { "[abcdefghi]", "030" }, { "[abcdefghij]", "031" }, { "[empty]", "" } });
        input = ChatInputController::create(view, table, faces, screen);
        screen->input = input;
        input->observeKeyboard(true);
    }

    ZMPlaceHolderTextView& textView() { return *input->containerView()->textView(); }
    Rect bar() const { return input->containerView()->frame(); }
    // The two panels, waiting below the screen's bottom until they slide up.
    std::shared_ptr<ChatFaceKeyboard> facePanel() const
    {
        return kit::testing::UiDriver(view).findByType<ChatFaceKeyboard>();
    }
    std::shared_ptr<ChatMoreKeyboard> morePanel() const
    {
        return kit::testing::UiDriver(view).findByType<ChatMoreKeyboard>();
    }
    // Focuses the text view and inserts the text character by character, as keys would. Each piece
    // is cut by its UTF-8 offset and length, so a character of several bytes goes in whole.
    void type(const std::string& text)
    {
        textView().becomeFirstResponder();
        for (const auto& character : kit::text::decodeUtf8(text))
            textView().insertText(text.substr(character.offset, character.length));
    }
    void press(const std::shared_ptr<kit::ui::Button>& button) { button->sendActionsForControlEvents(kit::ui::ControlEvent::TouchUpInside); }
    // Words filling `lines` lines of the 168 points the text has.
    static std::string linesOfText(int lines)
    {
        std::string text;
        auto font = kit::ui::Font::systemFont(13);
        // Tries one more word and stops when that would need another line, so the result is the
        // longest run of words that still takes `lines` lines.
        while (kit::ui::TextMeasurer::linesOfText(text + "word ", font, { 168, 0 }, kit::ui::LineBreakMode::WordWrap).size()
            <= static_cast<size_t>(lines))
            text += "word ";
        return text;
    }
};

} // namespace

TEST_F(ChatInputControllerTest, theBarStartsOneLineHighWithItsControlsTagged)
{
    EXPECT_EQ(bar(), (Rect { 0, 518, 320, 50 }));
    struct Case {
        int tag;
        Rect frame;
    };
    const Case cases[] = { { 1000, { 47, 5, 184, 38 } }, { 10021, { 48, 5, 184, 38 } }, { 10020, { 5, 5, 37, 37 } },
        { 10000, { 48, 5, 184, 38 } }, { 1010, { 236, 5, 37, 37 } }, { 1011, { 278, 5, 37, 37 } } };
    for (const auto& c : cases)
        EXPECT_EQ(input->containerView()->viewWithTag(c.tag)->frame(), c.frame) << c.tag;
    EXPECT_TRUE(input->containerView()->recordButton()->isHidden());
    EXPECT_EQ(textView().returnKeyType(), kit::ui::ReturnKeyType::Send);
    EXPECT_EQ(facePanel()->frame().y(), 568);
    EXPECT_EQ(morePanel()->frame().y(), 568);
    input->containerView()->allowOnlyText();
    EXPECT_FALSE(input->containerView()->emotionButton()->isEnabled());
}

TEST_F(ChatInputControllerTest, theTextViewGrowsUpwardsTo80PointsAndThenScrolls)
{
    type("hi");
    EXPECT_EQ(textView().frame().height(), 38);
    struct Step {
        int lines;
        double height;
    };
    // Measured, not fixed, so the expected heights follow the font. The three-line step stays
    // within the 80-point limit only while a line is at most 21.3 points high.
    double line = kit::ui::TextMeasurer::lineHeight(kit::ui::Font::systemFont(13));
    // Two and three lines add 16 points to the lines' own height, five and eight stop at 80. The
    // closing single line proves that the view shrinks back to 38.
    const Step steps[] = { { 2, std::ceil(2 * line + 16) }, { 3, std::ceil(3 * line + 16) }, { 5, 80 }, { 8, 80 }, { 1, 38 } };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.lines);
        textView().setText({});
        type(linesOfText(step.lines));
        EXPECT_EQ(textView().frame().height(), step.height);
        // The bar keeps 12 points more than the text view: 38 gives 50 at rest, 80 gives 92, which
        // puts the bar's top at 352 - 92 = 260.
        EXPECT_EQ(bar().height(), step.height + 12);
        EXPECT_EQ(bar().maxY(), 568 - 216); // The keyboard is up; the bar grows upwards.
        EXPECT_EQ(textView().isScrollEnabled(), step.height == 80);
    }
}

TEST_F(ChatInputControllerTest, returnSendsTheTextAndNeverBreaksTheLine)
{
    type("hello");
    textView().pressReturnKey();
    EXPECT_EQ(screen->heard, (std::vector<std::string> { "typing", "send hello" }));
    EXPECT_EQ(input->text(), "");
    type("   ");
    textView().pressReturnKey();
    EXPECT_EQ(input->text(), "   "); // Blanks only: nothing sent, the input stays.
    // The refused send did not end the composition, so this key brings no further "typing"; the
    // log ends with "send " and the three blanks.
    type("x");
    EXPECT_EQ(screen->heard, (std::vector<std::string> { "typing", "send hello", "typing", "send    " }));
}

TEST_F(ChatInputControllerTest, backspaceAfterAKnownCodeRemovesTheWholeCode)
{
    struct Case {
        const char* text;
        const char* after;
    };
    // A known code goes as one, seven characters for "[smile]"; anything else loses just its last
    // character. In "a[b[cry]" the nearer "[" opens the code, so the earlier one stays.
    const Case cases[] = {
        { "hi [smile]", "hi " },
        { "hi [unknown]", "hi [unknown" },
        { "x[abcdefghi]", "x" },            // The "[" 10 characters before the "]".
        { "x[abcdefghij]", "x[abcdefghij" }, // 11: out of reach.
        { "[empty]", "[empty" },             // A code without a picture is text.
        { "a[b[cry]", "a[b" },
        { "[]", "[" },
        { "你[cry]", "你" },
    };
    type("");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        textView().setText(c.text);
        textView().deleteBackward();
        EXPECT_EQ(input->text(), c.after);
    }
}

TEST_F(ChatInputControllerTest, thePanelsKeysWriteCodesDeleteAndSend)
{
    struct Case {
        const char* text;
        std::optional<std::string> key;
        const char* after;
    };
    // A key without a value deletes. It removes a known code whole, as backspace does, and "😀",
    // four bytes, as one character; on an empty text it changes nothing.
    const Case cases[] = {
        { "hi ", "[smile]", "hi [smile]" }, { "hi [smile]", std::nullopt, "hi " }, { "]", std::nullopt, "" },
        { "", std::nullopt, "" }, { "ab", std::nullopt, "a" }, { "a😀", std::nullopt, "a" }, { "[x]", std::nullopt, "[x" },
    };
    auto& face = *facePanel();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        textView().setText(c.text);
        input->chatFaceKeyboardClicked(face, c.key);
        EXPECT_EQ(input->text(), c.after);
    }
    input->chatFaceKeyboardSend(face);
    // The last case left "[x" in the input. Seven key presses brought one "typing", since nothing
    // was sent between them.
    EXPECT_EQ(screen->heard, (std::vector<std::string> { "typing", "send [x" }));
    input->chatFaceKeyboardClickedDict(face, { { "emid", "7" } });
    input->chatMoreKeyboardClicked(*morePanel(), 3);
    EXPECT_EQ(screen->heard.back(), "key 3");
    EXPECT_EQ(screen->heard[screen->heard.size() - 2], "item 7");
}

// The input holds what the store keeps of a message: an edit beyond it goes in as far as whole
// characters fit, the caret after what went in, and a panel's code goes in whole or not at all.
TEST_F(ChatInputControllerTest, theTextHoldsAtMostWhatTheStoreKeeps)
{
    constexpr std::size_t kMax = ShownText::kMaxBytes;
    struct Case {
        const char* what;
        std::string text;
        kit::ui::Range selection;
        std::string inserted;
        std::string after;
        std::size_t caret;
    };
    const std::string nearlyFull(kMax - 3, 'x');
    const std::string full(kMax, 'x');
    // The limit counts bytes. With 3 left, "ab" goes in; the euro sign needs 3 and finds 1, and
    // the "c" behind it is dropped too, though it would fit. In the middle, one "é" takes 2 of the
    // 3 bytes and the second is refused; the caret moves from 2 to 3, not by bytes. Over a
    // selection, the 3 selected bytes are freed first, so "123" goes in and the caret is at 10 + 3
    // = 13.
    const Case cases[] = {
        { "at the end", nearlyFull, { kMax - 3, 0 }, "ab\u20acc", nearlyFull + "ab", kMax - 1 },
        { "no whole character fits", nearlyFull + "a", { kMax - 2, 0 }, "\U0001F600", nearlyFull + "a", kMax - 2 },
        { "in the middle", nearlyFull, { 2, 0 }, "\u00e9\u00e9", "xx\u00e9" + std::string(kMax - 5, 'x'), 3 },
        { "over a selection", full, { 10, 3 }, "1234", std::string(10, 'x') + "123" + std::string(kMax - 13, 'x'), 13 },
        { "within", "hi", { 2, 0 }, " there", "hi there", 8 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        textView().becomeFirstResponder();
        textView().setText(c.text);
        textView().setSelectedRange(c.selection);
        textView().insertText(c.inserted);
        EXPECT_EQ(input->text(), c.after);
        EXPECT_EQ(textView().selectedRange().location, c.caret);
    }
    auto& face = *facePanel();
    // Six bytes are left: "[smile]" needs 7 and is refused whole, "[cry]" needs 5 and fits.
    textView().setText(std::string(kMax - 6, 'x'));
    input->chatFaceKeyboardClicked(face, std::string("[smile]"));
    EXPECT_EQ(input->text(), std::string(kMax - 6, 'x'));
    input->chatFaceKeyboardClicked(face, std::string("[cry]"));
    EXPECT_EQ(input->text(), std::string(kMax - 6, 'x') + "[cry]");
}

TEST_F(ChatInputControllerTest, oneTypingNoticeGoesOutPerComposedMessage)
{
    type("h");
    type("ey");
    input->chatFaceKeyboardClicked(*facePanel(), std::string("[cry]"));
    EXPECT_EQ(screen->heard, (std::vector<std::string> { "typing" }));
    textView().pressReturnKey();
    // The send reset the input, so this code opens a new message and a new notice goes out.
    input->chatFaceKeyboardClicked(*facePanel(), std::string("[cry]"));
    EXPECT_EQ(screen->heard, (std::vector<std::string> { "typing", "send hey[cry]", "typing" }));
}

TEST_F(ChatInputControllerTest, keyboardAndPanelsMoveTheBarAndTheTable)
{
    struct Step {
        const char* name;
        std::function<void()> act;
        double barTop;
        double faceTop;
        double moreTop;
        bool editing;
        const char* emotionImage;
    };
    // Each action runs in the loop below, on the state its predecessor left, so the order of the
    // steps matters. A raised panel takes the keyboard's 216 points: it starts at 568 - 216 = 352,
    // and the 50-point bar above it at 302. The emoticon button shows "keyboard" while its panel
    // is up, and pressing it then goes back to typing.
    const Step steps[] = {
        { "text view focused", [&] { textView().becomeFirstResponder(); }, 302, 568, 568, true, "emotion" },
        { "emoticon panel", [&] { press(input->containerView()->emotionButton()); }, 302, 352, 568, false, "keyboard" },
        { "back to the keyboard", [&] { press(input->containerView()->emotionButton()); }, 302, 568, 568, true, "emotion" },
        { "more panel", [&] { press(input->containerView()->addButton()); }, 302, 568, 352, false, "emotion" },
        { "the text view takes the focus back", [&] { textView().becomeFirstResponder(); }, 302, 568, 568, true, "emotion" },
        { "a touch on the table closes all", [&] { input->cancelAllKeyboard(); }, 518, 568, 568, false, "emotion" },
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(bar().y(), step.barTop);
        // The table reaches 4 points below the bar's top: 306 high with a keyboard or panel up,
        // 522 after closing.
        EXPECT_EQ(table->frame().height(), step.barTop + 4);
        EXPECT_EQ(facePanel()->frame().y(), step.faceTop);
        EXPECT_EQ(morePanel()->frame().y(), step.moreTop);
        EXPECT_EQ(textView().isEditing(), step.editing);
        EXPECT_EQ(input->containerView()->emotionButton()->currentImage()->name(), step.emotionImage);
    }
    // Three calls for three button presses; taking the focus or closing adds none, and without
    // text there is no "typing".
    EXPECT_EQ(screen->heard, (std::vector<std::string> { "exit record", "exit record", "exit record" }));
    textView().becomeFirstResponder();
    EXPECT_EQ(table->contentOffset().y, table->maximumContentOffset().y); // The last row was brought into view.
}

TEST_F(ChatInputControllerTest, voiceModeFoldsTheGrownBarAndRestoresIt)
{
    type(linesOfText(3));
    // Taken with the keyboard up, so the later comparison asks for both the grown height and the
    // place above the keyboard.
    auto grown = bar();
    ASSERT_GT(grown.height(), 50);
    press(input->containerView()->voiceButton());
    EXPECT_EQ(bar(), (Rect { 0, 518, 320, 50 }));
    EXPECT_FALSE(input->containerView()->recordButton()->isHidden());
    EXPECT_TRUE(textView().isHidden());
    EXPECT_FALSE(textView().isEditing());
    EXPECT_EQ(input->containerView()->voiceButton()->currentImage()->name(), "write");

    press(input->containerView()->voiceButton());
    EXPECT_EQ(bar(), grown);
    EXPECT_TRUE(textView().isEditing());
    EXPECT_TRUE(input->containerView()->recordButton()->isHidden());
    EXPECT_EQ(input->containerView()->voiceButton()->currentImage()->name(), "voice");

    // Leaving voice mode brings back the emoticon panel when it was the chosen input.
    press(input->containerView()->emotionButton());
    // The first press enters voice mode, the second leaves it. The text view stays without focus
    // this time, unlike above, where leaving gave the keyboard back.
    press(input->containerView()->voiceButton());
    press(input->containerView()->voiceButton());
    EXPECT_EQ(facePanel()->frame().y(), 352);
    EXPECT_FALSE(textView().isEditing());
}
