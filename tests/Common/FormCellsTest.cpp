/*
 * Drives the form's text field, text view and switch cells as a user would and checks what their
 * owners hear and how the cells lay themselves out. Edits go in through the real controls; each
 * cell passes them to its delegate together with its cell id, and the delegate writes them to a
 * list of strings. Comparing that whole list checks content, order and the absence of extra calls
 * at once. The switch cell has no such delegate, so its test listens to the control itself.
 */
#include "Common/SwitchViewCell.h"
#include "Common/TextFieldTableViewCell.h"
#include "Common/TextViewCell.h"

#include "kit/testing/UiDriver.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/Label.h"
#include "kit/ui/Screen.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TextField.h"
#include "kit/ui/TextView.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

using namespace zelmora;
using kit::ui::Rect;

namespace {

using Heard = std::vector<std::string>;

// One owner serving many cells, told apart by their ids.
struct FormOwner : TextFieldTableViewCellDelegate, TextViewCellDelegate {
    // Both delegate interfaces write to this one list, so the order of calls across different
    // cells can be compared too.
    Heard heard;
    void valueChangeAction(const std::string& value, const std::string& cellID) override
    {
        heard.push_back("value " + cellID + " " + value);
    }
    void textContentChange(const std::string& text, const std::string& cellID) override
    {
        heard.push_back("change " + cellID + " " + text);
    }
    void textContentBegin(const std::string& text, const std::string& cellID) override
    {
        heard.push_back("begin " + cellID + " " + text);
    }
    void textContentGet(const std::string& text, const std::string& cellID) override
    {
        heard.push_back("get " + cellID + " " + text);
    }
};

// Answers only the start of editing.
struct BeginOnly : TextViewCellDelegate {
    Heard heard;
    void textContentBegin(const std::string& text, const std::string& cellID) override
    {
        heard.push_back("begin " + cellID + " " + text);
    }
};

// Each test gets a fresh platform, window and owner. The owner hears nothing until a test sets it
// as a cell's delegate.
struct FormCellsTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<kit::ui::Window> window = kit::ui::Window::create(kit::ui::Screen::mainScreen().bounds());
    std::shared_ptr<FormOwner> owner = std::make_shared<FormOwner>();

    FormCellsTest() { window->makeKeyAndVisible(); }

    std::shared_ptr<TextFieldTableViewCell> fieldCell(const char* id, const std::string& title, double y)
    {
        auto cell = TextFieldTableViewCell::create("field");
        // The frame comes before createLayout, so that the layout starts from a cell 320 wide.
        cell->setFrame({ 0, y, 320, 50 });
        cell->createLayout(title);
        cell->setCellID(id);
        window->addSubview(cell);
        return cell;
    }
    std::shared_ptr<TextViewCell> textCell(const char* id, double y)
    {
        auto cell = TextViewCell::create("text");
        cell->setFrame({ 0, y, 320, 100 });
        // False asks for the editable layout, which the typing tests need.
        cell->createLayout(false);
        cell->setCellID(id);
        window->addSubview(cell);
        return cell;
    }
};

} // namespace

TEST_F(FormCellsTest, everyEditReachesTheOwnerWithItsCellId)
{
    auto account = fieldCell("account", "Account", 0);
    auto password = fieldCell("password", "", 50);
    auto intro = textCell("intro", 100);
    account->setValueDelegate(owner);
    password->setValueDelegate(owner);
    intro->setContentDelegate(owner);

    account->textField()->becomeFirstResponder();
    // Each insertion reports the field's whole text, not the piece typed: "a", then "ab".
    account->textField()->insertText("a");
    account->textField()->insertText("b");
    password->textField()->becomeFirstResponder();
    password->textField()->insertText("x");
    // Filling in the value from code adds no entry to the list. The first one is "begin" with
    // "Hi", and the typed "!" then lands at its end.
    intro->setValue("About me", "Hi");
    intro->theTextView()->becomeFirstResponder();
    intro->theTextView()->insertText("!");
    intro->theTextView()->resignFirstResponder();
    EXPECT_EQ(owner->heard, (Heard { "value account a", "value account ab", "value password x", "begin intro Hi",
                                "change intro Hi!", "get intro Hi!" }));
}

TEST_F(FormCellsTest, cellsWithoutADelegateOrWithAPartialOneTellOnlyWhatIsAnswered)
{
    auto lone = fieldCell("nobody", "", 0);
    lone->textField()->becomeFirstResponder();
    EXPECT_TRUE(lone->textField()->insertText("typed")); // Accepted, told to nobody.
    EXPECT_EQ(lone->textField()->text(), "typed");

    auto intro = textCell("intro", 100);
    auto partial = std::make_shared<BeginOnly>();
    intro->setContentDelegate(partial);
    intro->theTextView()->becomeFirstResponder();
    intro->theTextView()->insertText("x");
    intro->theTextView()->resignFirstResponder();
    // The entry ends in a space because the text was still empty when editing began; the later "x"
    // and the loss of focus leave no entry.
    EXPECT_EQ(partial->heard, (Heard { "begin intro " }));
    EXPECT_TRUE(owner->heard.empty());
}

TEST_F(FormCellsTest, layoutsFollowTheTitleAndTheReadOnlyFlag)
{
    auto titled = fieldCell("a", "Account", 0);
    auto untitled = fieldCell("b", "", 50);
    // The content width is read from the cell, not assumed to be 320, so the expected field widths
    // hold whatever the cell keeps for itself.
    double content = titled->contentView()->bounds().width();
    auto title = std::dynamic_pointer_cast<kit::ui::Label>(kit::testing::UiDriver(titled).findByText("Account"));
    ASSERT_TRUE(title);
    EXPECT_EQ(title->frame(), Rect(7, 10, 85, 21));
    EXPECT_EQ(title->textAlignment(), kit::ui::TextAlignment::Right);
    // The title ends at 7 + 85 = 92 and the field starts 3 further on, running to the content's
    // right edge. Without a title it starts at 7, where the title would have been.
    EXPECT_EQ(titled->textField()->frame(), Rect(95, 9, content - 95, 31));
    EXPECT_EQ(kit::testing::UiDriver(untitled).findByType<kit::ui::Label>(), nullptr);
    EXPECT_EQ(untitled->textField()->frame(), Rect(7, 9, content - 7, 31));
    EXPECT_EQ(untitled->textField()->autocorrectionType(), kit::ui::TextAutocorrectionType::No);

    auto readOnly = TextViewCell::create("r");
    readOnly->setFrame({ 0, 0, 320, 100 });
    readOnly->createLayout(true);
    EXPECT_FALSE(readOnly->theTextView()->isEditable());
    EXPECT_EQ(readOnly->theTextView()->superview()->frame().origin, kit::ui::Point(5, 5)); // On its back view.
    auto wide = TextViewCell::create("w");
    wide->setFrame({ 0, 0, 320, 100 });
    wide->createLayoutEx();
    EXPECT_EQ(wide->theTextView()->frame().width(), readOnly->theTextView()->frame().width() - 5);
    EXPECT_EQ(wide->theTextView()->font(), kit::ui::Font::systemFont(17));
}

TEST_F(FormCellsTest, aSwitchRowShowsItsCaptionAndStateAndLeavesTheActionToItsOwner)
{
    auto cell = SwitchViewCell::create("push");
    cell->setFrame({ 0, 0, 320, 44 });
    cell->setShowData("Sound", true);
    EXPECT_TRUE(kit::testing::UiDriver(cell).findByText("Sound"));
    EXPECT_TRUE(cell->switchView()->isOn());
    std::vector<bool> changes;
    cell->switchView()->addTarget(kit::ui::ControlEvent::ValueChanged,
        [&changes, weak = std::weak_ptr<kit::ui::Switch>(cell->switchView())] {
            if (auto toggle = weak.lock())
                changes.push_back(toggle->isOn());
        });
    cell->setShowData("Sound", false); // Set by code: no event.
    EXPECT_FALSE(cell->switchView()->isOn());
    EXPECT_TRUE(changes.empty());
    // The switch must end inside the content view, or its right side would lie outside the row.
    EXPECT_LE(cell->switchView()->frame().maxX(), cell->contentView()->bounds().width());
}
