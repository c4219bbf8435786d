/*
 * Compares the whole printout of a small tree, which fixes the order within a line: type, frame,
 * quoted text, tag, states.
 */
#include "kit/testing/UiPlatformReset.h"
#include "kit/testing/ViewTreePrinter.h"
#include "kit/ui/Button.h"
#include "kit/ui/Label.h"

#include <gtest/gtest.h>

using namespace kit::ui;

TEST(ViewTreePrinter, writesTypesFramesTextsAndStates)
{
    kit::testing::UiPlatformReset platform;
    auto root = View::create({ 0, 0, 320, 480 });
    // A fraction is printed as it is, whole numbers without a decimal point.
    auto title = Label::create({ 20, 30.5, 280, 21 });
    title->setText("Say \"hi\"");
    root->addSubview(title);
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ 20, 100, 280, 44 });
    button->setTitle("Sign in");
    button->setSelected(true);
    button->setTag(100);
    root->addSubview(button);
    auto hiddenBox = View::create({ 0, 0, 10, 10 });
    hiddenBox->setHidden(true);
    // Has no line in the printout: a hidden view is listed, its subviews are not.
    hiddenBox->addSubview(Label::create());
    root->addSubview(hiddenBox);

    EXPECT_EQ(kit::testing::ViewTreePrinter::print(*root),
        "View (0,0,320,480)\n"
        "  Label (20,30.5,280,21) \"Say \\\"hi\\\"\"\n"
        "  Button (20,100,280,44) \"Sign in\" #100 selected\n"
        "  View (0,0,10,10) hidden\n");
}
