/*
 * Types, taps and moves the focus in a window with two text fields, and in text views and a
 * navigation bar that single tests add, then checks the text, the focus, the delegate's calls and
 * the keyboard's notifications. Form logs delegate calls and the fixture's observer logs the
 * notifications, both in the order they come. A field has to be in a window and be first responder
 * before it takes typed text. The notification that ends a keyboard slide comes once a test has
 * advanced the main run loop by the slide's duration.
 */
#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Text.h"
#include "kit/graphics/GeometryValue.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/testing/ViewTreePrinter.h"
#include "kit/ui/BarButtonItem.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/NavigationBar.h"
#include "kit/ui/NavigationItem.h"
#include "kit/ui/Screen.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace kit::ui;

namespace {

// A sign-in form's delegate: at most 8 characters in the account field, return moves on.
class Form : public TextFieldDelegate, public TextViewDelegate {
public:
    std::vector<std::string> calls;
    std::shared_ptr<TextField> next;
    bool allowEnd = true;

    // Builds the text as it would be after the change and allows up to 8 UTF-16 units. The call is
    // logged before the decision, so refused changes are in the list too. A full field can still
    // delete: range 7,1 with an empty replacement leaves 7 units.
    bool shouldChangeCharactersInRange(TextField& field, Range range, const std::string& replacement) override
    {
        calls.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + replacement + "'");
        std::string after = kit::text::substringTo(field.text(), range.location) + replacement
            + kit::text::substringFrom(field.text(), range.location + range.length);
        return kit::text::utf16Length(after) <= 8;
    }
    bool textFieldShouldEndEditing(TextField&) override { return allowEnd; }
    void textFieldDidBeginEditing(TextField& field) override { calls.push_back("begin " + field.placeholder()); }
    void textFieldDidEndEditing(TextField& field) override { calls.push_back("end " + field.placeholder()); }
    bool textFieldShouldReturn(TextField& field) override
    {
        calls.push_back("return " + field.placeholder());
        if (next)
            next->becomeFirstResponder();
        return true;
    }
    // Refuses a lone line break, which is what the return key inserts; every other text passes.
    bool shouldChangeTextInRange(TextView&, Range, const std::string& text) override { return text != "\n"; }
    void textViewDidChange(TextView& view) override { calls.push_back("changed " + view.text()); }
};

struct TextInputTest : ::testing::Test {
    // Members are built in this order and destroyed in reverse: the reset comes before the window
    // and fields, and the observer goes before the list it writes to.
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create(Screen::mainScreen().bounds());
    std::shared_ptr<TextField> account = TextField::create({ 10, 100, 300, 31 });
    std::shared_ptr<TextField> password = TextField::create({ 10, 140, 300, 31 });
    std::shared_ptr<Form> form = std::make_shared<Form>();
    std::vector<std::string> keyboard;
    kit::ObserverToken observer = kit::NotificationCenter::defaultCenter().addObserver("", [this](const kit::Notification& note) {
        // True when the name does not start with the prefix; such notifications are passed over
        // before any frames are read.
        if (note.name.rfind("Keyboard", 0) != 0)
            return;
        Rect begin = rectValue(note.userInfo[KeyboardFrameBeginUserInfoKey]);
        Rect end = rectValue(note.userInfo[KeyboardFrameEndUserInfoKey]);
        // Tops before and after the slide, then the height: "568->352 h216" is a keyboard that
        // rises until its lower edge is at 352 + 216 = 568.
        keyboard.push_back(note.name + " " + std::to_string(int(begin.y())) + "->" + std::to_string(int(end.y())) + " h"
            + std::to_string(int(end.height())));
    });

    void SetUp() override
    {
        account->setPlaceholder("account");
        password->setPlaceholder("password");
        password->setSecureTextEntry(true);
        for (auto& field : { account, password }) {
            field->setDelegate(form);
            window->addSubview(field);
        }
        window->makeKeyAndVisible();
    }
    // A touch that begins and ends on one spot. With the frames above, y 110 hits the account
    // field (100 to 131) and y 150 the password field (140 to 171).
    void tap(Point point)
    {
        window->touchDispatcher().touchesBegan({ point });
        window->touchDispatcher().touchesEnded();
    }
};

} // namespace

TEST_F(TextInputTest, keyboardEventsCarryTheirFramesAndStayUpBetweenFields)
{
    tap({ 50, 110 });
    EXPECT_TRUE(account->isFirstResponder());
    EXPECT_EQ(keyboard, (std::vector<std::string> { "KeyboardWillShowNotification 568->352 h216" }));
    kit::RunLoop::main().advance(Keyboard::slideDuration);
    EXPECT_EQ(keyboard.back(), "KeyboardDidShowNotification 568->352 h216");

    keyboard.clear();
    tap({ 50, 150 });
    EXPECT_TRUE(password->isFirstResponder());
    // The keyboard does not go down between fields: one more show notification comes, with equal
    // frames, and no hide.
    EXPECT_EQ(keyboard, (std::vector<std::string> { "KeyboardWillShowNotification 352->352 h216" }));
    EXPECT_EQ(form->calls, (std::vector<std::string> { "begin account", "end account", "begin password" }));

    keyboard.clear();
    window->endEditing(true);
    kit::RunLoop::main().advance(Keyboard::slideDuration);
    EXPECT_EQ(keyboard, (std::vector<std::string> { "KeyboardWillHideNotification 352->568 h216",
                            "KeyboardDidHideNotification 352->568 h216" }));
    EXPECT_FALSE(Keyboard::shared().isVisible());
}

TEST_F(TextInputTest, typingGoesThroughTheDelegateAndTheReturnKeyMovesOn)
{
    int changes = 0;
    account->addTarget(ControlEvent::EditingChanged, [&] { ++changes; });
    EXPECT_FALSE(account->insertText("a")); // Not editing yet.
    ASSERT_TRUE(account->becomeFirstResponder());
    // The units reach 1 + 1 + 2 + 4 = 8 at "d", so "e" and "f" are refused and seven of the nine
    // keys change the text.
    for (const char* key : { "z", "\xe4\xb8\xad", "\xf0\x9f\x98\x80", "a", "b", "c", "d", "e", "f" })
        account->insertText(key);
    // The literal is split because "abcd" would otherwise be read as more hex digits of the escape
    // before it.
    EXPECT_EQ(account->text(), "z\xe4\xb8\xad\xf0\x9f\x98\x80" "abcd"); // 8 UTF-16 units: the emoji counts 2.
    EXPECT_EQ(changes, 7);
    // Entry 0 is the field's begin, so the third key is entry 3.
    EXPECT_EQ(form->calls[3], "change 2,0 '\xf0\x9f\x98\x80'");
    account->deleteBackward();
    EXPECT_EQ(form->calls.back(), "change 7,1 ''");

    form->next = password;
    EXPECT_TRUE(account->pressReturnKey());
    EXPECT_TRUE(password->isFirstResponder());
    password->setEnablesReturnKeyAutomatically(true);
    EXPECT_FALSE(password->pressReturnKey()); // Disabled while empty.
    password->insertText("s3cret");
    // One bullet stands for each of the six characters typed.
    EXPECT_NE(kit::testing::ViewTreePrinter::describe(*password).find("\"\u2022\u2022\u2022\u2022\u2022\u2022\" placeholder=\"password\" editing secure"),
        std::string::npos);
    EXPECT_EQ(kit::testing::ViewTreePrinter::print(*window).find("s3cret"), std::string::npos);
}

TEST_F(TextInputTest, aFieldThatRefusesToEndKeepsTheFocusUnlessForced)
{
    ASSERT_TRUE(account->becomeFirstResponder());
    form->allowEnd = false;
    // The field that has the focus must agree to end first; its refusal makes the other one fail.
    EXPECT_FALSE(password->becomeFirstResponder());
    EXPECT_TRUE(account->isFirstResponder());
    window->endEditing(true);
    EXPECT_FALSE(account->isEditing());
    EXPECT_EQ(Responder::firstResponder(), nullptr);

    auto loose = TextField::create({ 0, 0, 100, 30 }); // In no window: cannot edit.
    EXPECT_FALSE(loose->becomeFirstResponder());
}

TEST_F(TextInputTest, textViewEditsAtTheCaretAndPostsChanges)
{
    auto view = TextView::create({ 10, 200, 300, 100 });
    view->setDelegate(std::static_pointer_cast<TextViewDelegate>(form));
    window->addSubview(view);
    int posted = 0;
    auto token = kit::NotificationCenter::defaultCenter().addObserver(TextViewTextDidChangeNotification,
        [&](const kit::Notification&) { ++posted; });
    view->setText("hello"); // In code: nobody hears of it.
    ASSERT_TRUE(view->becomeFirstResponder());
    view->insertText(" you");
    // An empty range at 0 puts the caret before the text; after ">" it stands at 1. The refused
    // line break leaves it there, so the delete takes the ">" away.
    view->setSelectedRange({ 0, 0 });
    view->insertText(">");
    EXPECT_TRUE(view->pressReturnKey()); // Pressed, though the delegate keeps the line break out.
    view->deleteBackward();
    EXPECT_EQ(view->text(), "hello you");
    EXPECT_EQ(form->calls, (std::vector<std::string> { "changed hello you", "changed >hello you", "changed hello you" }));
    EXPECT_EQ(posted, 3);
}

// A delegate that acts on the return key (sends, moves on) and keeps the line break out has had
// the key pressed all the same; only a view that does not edit or a key disabled while the text is
// empty refuses it.
TEST_F(TextInputTest, textViewReturnKeyAnswersWhetherItCouldBePressed)
{
    auto view = TextView::create({ 10, 200, 300, 100 });
    view->setDelegate(std::static_pointer_cast<TextViewDelegate>(form));
    view->setEnablesReturnKeyAutomatically(true);
    window->addSubview(view);
    EXPECT_FALSE(view->pressReturnKey()); // Not editing.
    ASSERT_TRUE(view->becomeFirstResponder());
    EXPECT_FALSE(view->isReturnKeyEnabled());
    EXPECT_FALSE(view->pressReturnKey());
    view->insertText("hi");
    // The view is editing and has text, so the key counts as pressed. The delegate's refusal keeps
    // "hi" as it is but does not alter the answer.
    EXPECT_TRUE(view->pressReturnKey());
    EXPECT_EQ(view->text(), "hi");

    view->setEnablesReturnKeyAutomatically(false);
    // With no delegate to refuse it, the line break reaches the text; with automatic disabling
    // off, an empty text no longer blocks the key.
    view->setDelegate({});
    view->setText("");
    EXPECT_TRUE(view->pressReturnKey());
    EXPECT_EQ(view->text(), "\n");
}

TEST_F(TextInputTest, aFieldInTheBarsTitleKeepsEditingWhenTheBarLaysOutAgain)
{
    auto bar = NavigationBar::create({ 0, 20, 320, 44 });
    auto item = NavigationItem::create("");
    auto title = TextField::create({ 0, 0, 200, 30 });
    item->setTitleView(title);
    bar->pushNavigationItem(item, false);
    window->addSubview(bar);
    // Layout places the title view in the bar, and so in the window, which the field needs before
    // it can take the focus.
    bar->layoutIfNeeded();
    ASSERT_TRUE(title->becomeFirstResponder());

    // A screen swaps its right-hand button while the field starts editing.
    item->setRightBarButtonItem(BarButtonItem::create("Cancel", BarButtonItemStyle::Plain, {}));
    // Marks the layout as out of date so that the next call runs it. The field must stay in the
    // bar meanwhile: taken out, it loses the focus, as the end of the test shows.
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_TRUE(title->isFirstResponder());
    EXPECT_EQ(title->superview(), bar);
    item->setTitleView(nullptr);
    bar->setNeedsLayout();
    bar->layoutIfNeeded();
    EXPECT_FALSE(title->superview()) << "a title view no longer placed leaves the bar";
    EXPECT_FALSE(title->isFirstResponder());
}
