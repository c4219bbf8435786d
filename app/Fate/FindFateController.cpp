/*
 * Builds a picture across the full width with two captioned buttons under it, and opens a
 * registered screen when one is tapped. Positions are worked out once, in viewDidLoad(), from the
 * view's bounds at that moment. The target screens are known by name only, so this code does not
 * depend on their classes.
 */
#include "Fate/FindFateController.h"

#include "Handoff/ScreenRegistry.h"

#include "kit/foundation/Localized.h"
#include "kit/media/Image.h"
#include "kit/media/TextMeasurer.h"
#include "kit/ui/Button.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"
#include "kit/ui/NavigationController.h"

namespace zelmora {

using namespace kit::ui;

namespace {

constexpr Size kFindButtonSize { 50, 56 };
constexpr double kButtonGap = 32;

} // namespace

std::shared_ptr<FindFateController> FindFateController::create()
{
    return std::make_shared<FindFateController>(Private {});
}

FindFateController::FindFateController(Private)
{
    setAdTag(kAdTag);
    setTitle(kit::localized("more_findfate"));
}

void FindFateController::viewDidLoad()
{
    ATViewController::viewDidLoad();
    setEdgesForExtendedLayout(RectEdge::None);
    view()->setBackgroundColor(Color::whiteColor());
    const double width = view()->bounds().width();
    // The height keeps the picture's 320 to 235 proportion: a width of 320 gives 235, and the
    // buttons then start at 235 + 32 = 267.
    auto topImageView = ImageView::create({ 0, 0, width, width * 235 / 320 });
    topImageView->setImage(Image::imageNamed("more_findFate_top"));
    view()->insertSubview(topImageView, 0);
    const double y = topImageView->frame().maxY() + kButtonGap;
    // The left edges are fractions of the width while the button size is fixed: at 320 the buttons
    // start at about 75 and 205, each 50 wide.
    auto findFateBtn = entryButton(0.234 * width, y, "more_findFate", "more_findfate");
    // The view owns the button and this screen owns the view, so a strong capture would form a
    // cycle that keeps the screen alive.
    findFateBtn->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<FindFateController>()] {
        if (auto self = weak.lock())
            self->findFate();
    });
    auto findWeekBtn = entryButton(0.641 * width, y, "more_findFate_week", "more_findfate_week");
    findWeekBtn->addTarget(ControlEvent::TouchUpInside, [weak = weakSelf<FindFateController>()] {
        if (auto self = weak.lock())
            self->findWeek();
    });
}

// A button with its picture in the upper part and its name in pink under it.
std::shared_ptr<Button> FindFateController::entryButton(double x, double y, const char* image, const char* titleKey)
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({ { x, y }, kFindButtonSize });
    button->setImage(Image::imageNamed(image));
    // Of the 50 x 56 button this leaves a 30 x 30 area at the top for the picture; the lower 26
    // points are for the name.
    button->setImageEdgeInsets({ 0, 10, 26, 10 });
    // The visible name is a separate label, so the button itself needs the text for screen
    // readers.
    button->setAccessibilityLabel(kit::localized(titleKey));
    view()->insertSubview(button, 1);

    const auto font = Font::systemFont(12);
    const auto name = kit::localized(titleKey);
    auto label = Label::create({ 0, 0, TextMeasurer::widthOfText(name, font), 13 });
    const Point centre = button->center();
    // The button's centre is 28 below its top, so the label's centre lies at 50 and its 13 points
    // run from 43.5 to 56.5, clear of the picture.
    label->setCenter({ centre.x, centre.y + 22 });
    label->setFont(font);
    label->setTextColor(Color::rgb255(247, 79, 132));
    label->setBackgroundColor(Color::clear());
    label->setText(name);
    // The label lies over the button's lower part and must let touches through to it.
    label->setUserInteractionEnabled(false);
    view()->insertSubview(label, 2);
    return button;
}

void FindFateController::findFate()
{
    // The bar is hidden only when the screen exists; otherwise a push that opens nothing would
    // leave this entry without its navigation bar.
    const bool built = ScreenRegistry::shared().hasScreen("FindFateSearchController");
    pushRegisteredScreen(ScreenRequest("FindFateSearchController")); // Logs a screen not in this build.
    auto navigation = navigationController();
    if (built && navigation)
        navigation->setNavigationBarHidden(true, true);
}

void FindFateController::findWeek()
{
    pushRegisteredScreen(ScreenRequest("WeekFindController"));
}

} // namespace zelmora
