#include "kit/foundation/RunLoop.h"
#include "kit/media/Image.h"
#include "kit/testing/UiPlatformReset.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/Layer.h"
#include "kit/ui/PageControl.h"
#include "kit/ui/Switch.h"
#include "kit/ui/TabBar.h"
#include "kit/ui/TabBarItem.h"
#include "kit/ui/TextField.h"
#include "kit/ui/Window.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kit::ui;

namespace {

struct Change {
    const char* name;
    std::function<void()> apply;
};

// A window on screen with a few views in it, laid out, the mark taken: as a display finds the
// screen right after it drew it.
struct ScreenChangeTest : ::testing::Test {
    kit::testing::UiPlatformReset platform;
    std::shared_ptr<Window> window = Window::create({ 0, 0, 320, 568 });
    std::shared_ptr<View> box = View::create({ 10, 10, 100, 100 });
    std::shared_ptr<View> other = View::create({ 10, 200, 100, 100 });
    std::shared_ptr<Label> label = Label::create({ 10, 320, 200, 20 });
    std::shared_ptr<ImageView> picture = ImageView::create({ 10, 350, 40, 40 });
    std::shared_ptr<Switch> toggle = Switch::create({ 10, 400, 51, 31 });
    std::shared_ptr<PageControl> dots = PageControl::create({ 10, 440, 100, 20 });
    std::shared_ptr<TextField> field = TextField::create({ 10, 470, 200, 30 });
    std::shared_ptr<TabBar> bar = TabBar::create({ 0, 519, 320, 49 });
    std::shared_ptr<TabBarItem> item = TabBarItem::create("Messages", nullptr, 1);

    void SetUp() override
    {
        for (auto view : std::vector<std::shared_ptr<View>> { box, other, label, picture, toggle, dots, field, bar })
            window->addSubview(view);
        item->setBadgeValue("3");
        bar->setItems({ item });
        dots->setNumberOfPages(3);
        label->setText("Hello");
        window->makeKeyAndVisible();
    }

    bool marks(const Change& change)
    {
        kit::RunLoop::main().runUntilIdle();
        window->layoutIfNeeded();
        (void)DisplayCycle::shared().takeScreenChange();
        change.apply();
        return DisplayCycle::shared().takeScreenChange();
    }
};

} // namespace

TEST_F(ScreenChangeTest, whatAPictureOfTheScreenShowsMarksItChanged)
{
    auto offScreen = View::create({ 0, 0, 10, 10 });
    auto image = std::make_shared<Image>(4, 4, 1);
    const Change changes[] = {
        { "move",
            [&] {
                box->setCenter({ 90, 90 });
            } },
        { "frame of the same size elsewhere",
            [&] {
                box->setFrame({ 20, 20, 100, 100 });
            } },
        { "scroll the bounds",
            [&] {
                box->setBounds({ 0, 5, 100, 100 });
            } },
        { "transform", [&] { box->setTransform(AffineTransform::makeScale(2, 2)); } },
        { "hide", [&] { box->setHidden(true); } },
        { "show a view that was hidden", [&] { box->setHidden(false); } },
        { "fade", [&] { box->setAlpha(0.5); } },
        { "colour", [&] { box->setBackgroundColor(Color::redColor()); } },
        { "clip", [&] { box->setClipsToBounds(true); } },
        { "restack", [&] { window->bringSubviewToFront(box); } },
        { "add",
            [&] {
                box->addSubview(View::create({ 0, 0, 5, 5 }));
            } },
        { "remove", [&] { other->removeFromSuperview(); } },
        { "corner", [&] { box->layer().setCornerRadius(4); } },
        { "border", [&] { box->layer().setBorderWidth(1); } },
        { "contents", [&] { box->layer().setContents(image); } },
        { "text", [&] { label->setText("Bye"); } },
        { "text colour", [&] { label->setTextColor(Color::redColor()); } },
        { "highlighted label", [&] { label->setHighlighted(true); } },
        { "image", [&] { picture->setImage(image); } },
        { "highlighted image", [&] { picture->setHighlighted(true); } },
        { "switch", [&] { toggle->setOn(true); } },
        { "pressed control", [&] { toggle->setHighlighted(true); } },
        { "page", [&] { dots->setCurrentPage(2); } },
        { "field text colour", [&] { field->setTextColor(Color::blueColor()); } },
        { "badge", [&] { item->setBadgeValue("4"); } },
        { "layout asked", [&] { box->setNeedsLayout(); } },
        { "drawing asked", [&] { label->setNeedsDisplay(); } },
        { "moved off the screen", [&] { offScreen->addSubview(toggle); } },
        { "window level", [&] { window->setWindowLevel(WindowLevelAlert); } },
        { "hide the window", [&] { window->setHidden(true); } },
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        EXPECT_TRUE(marks(change));
    }
}

// A display that redrew for these would draw the same picture again: an idle screen stays unmarked.
TEST_F(ScreenChangeTest, whatNoPictureShowsOrWhatIsShownAlreadyLeavesTheScreenAlone)
{
    auto offScreen = View::create({ 0, 0, 10, 10 }); // A page of a tab not shown, say.
    offScreen->addSubview(Label::create());
    auto underHidden = View::create({ 0, 0, 10, 10 });
    other->addSubview(underHidden);
    other->setHidden(true);
    auto image = std::make_shared<Image>(4, 4, 1);
    picture->setImage(image);
    auto hiddenWindow = Window::create({ 0, 0, 320, 568 });
    auto inHiddenWindow = View::create({ 0, 0, 10, 10 });
    hiddenWindow->addSubview(inHiddenWindow);
    const Change changes[] = {
        { "same centre", [&] { box->setCenter(box->center()); } },
        { "same frame", [&] { box->setFrame(box->frame()); } },
        { "shown again", [&] { box->setHidden(false); } },
        { "same alpha", [&] { box->setAlpha(1); } },
        { "same colour", [&] { box->setBackgroundColor(box->backgroundColor()); } },
        { "same text colour", [&] { label->setTextColor(label->textColor()); } },
        { "tag", [&] { box->setTag(7); } },
        { "touches off", [&] { box->setUserInteractionEnabled(false); } },
        { "shadow", [&] { box->layer().setShadowOpacity(0.5); } },
        { "nothing", [] {} },
        { "same image", [&] { picture->setImage(image); } },
        { "same badge", [&] { item->setBadgeValue("3"); } },
        { "same tab title", [&] { item->setTitle("Messages"); } },
        { "off screen", [&] { offScreen->subviews().front()->setBackgroundColor(Color::redColor()); } },
        { "off screen, layout asked", [&] { offScreen->setNeedsLayout(); } },
        { "off screen, added to", [&] { offScreen->addSubview(View::create()); } },
        { "under a hidden view",
            [&] {
                underHidden->setCenter({ 1, 1 });
            } },
        { "under a hidden view, drawing asked", [&] { underHidden->setNeedsDisplay(); } },
        { "in a hidden window", [&] { inHiddenWindow->setAlpha(0.5); } },
        { "a free layer", [] { Layer::create()->setCornerRadius(3); } },
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        EXPECT_FALSE(marks(change));
    }
}
