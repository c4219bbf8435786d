/*
 * Shows a full-window picture with clear buttons laid over it, one opening the store page and two
 * closing the prompt. The buttons share addButton and differ in frame, highlight picture and
 * action.
 */
#include "App/AlertPadViewController.h"

#include "Common/AppSettings.h"
#include "Connect/ServiceHosts.h"
#include "kit/media/Image.h"
#include "kit/ui/Application.h"
#include "kit/ui/Button.h"
#include "kit/ui/Screen.h"

namespace zelmora {

using namespace kit::ui;

std::shared_ptr<AlertPadViewController> AlertPadViewController::create()
{
    return std::make_shared<AlertPadViewController>();
}

std::string AlertPadViewController::storePageAddress()
{
    return ServiceHosts::shared().storeHost + AppSettings::shared().tabletStorePath;
}

void AlertPadViewController::loadView()
{
    setView(View::create(Screen::mainScreen().bounds()));
}

void AlertPadViewController::viewDidLoad()
{
    view()->setBackgroundColor(Color::colorWithPatternImage(Image::imageNamed("Download-Portrait~ipad")));
    // The frames are fixed points matched to the picture, not computed from the bounds, so a new
    // picture means moving them as well.
    addButton({ 95, 859, 264, 66 }, true, &AlertPadViewController::openStorePage)->setTag(kStoreButtonTag);
    addButton({ 432, 859, 264, 66 }, true, &AlertPadViewController::closePrompt);
    addButton({ 693, 15, 45, 45 }, false, &AlertPadViewController::closePrompt);
}

std::shared_ptr<Button> AlertPadViewController::addButton(Rect frame, bool highlightedBackground, void (AlertPadViewController::*action)())
{
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame(frame);
    button->setBackgroundColor(Color::clear());
    if (highlightedBackground)
        button->setBackgroundImage(Image::imageNamed("match_bg1"), ControlState::Highlighted);
    // Bound weakly, so the button, which the controller's own view holds, does not keep the
    // controller alive.
    button->addTarget(ControlEvent::TouchUpInside, kit::bindWeak(this, action));
    view()->addSubview(button);
    return button;
}

void AlertPadViewController::openStorePage()
{
    Application::sharedApplication().openURL(storePageAddress());
}

void AlertPadViewController::closePrompt()
{
    // Only the view leaves the window; releasing the controller is up to whoever holds it.
    view()->removeFromSuperview();
}

} // namespace zelmora
