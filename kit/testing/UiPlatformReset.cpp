/*
 * Puts the process-wide state of the user interface back to its start, so that a test does not
 * meet what another left behind. The same reset runs when the test object is made and again when
 * it goes; in between, the exit status the application asks for is kept in that object.
 */
#include "kit/testing/UiPlatformReset.h"

#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AnimationBlock.h"
#include "kit/ui/Application.h"
#include "kit/ui/BarButtonAppearance.h"
#include "kit/ui/Device.h"
#include "kit/ui/DisplayCycle.h"
#include "kit/ui/Keyboard.h"
#include "kit/ui/MapTileSource.h"
#include "kit/ui/MenuController.h"
#include "kit/ui/ModalAlertView.h"
#include "kit/ui/Pasteboard.h"
#include "kit/ui/Responder.h"
#include "kit/ui/SystemSound.h"

namespace kit::testing {

void resetUserInterface()
{
    ui::Application::sharedApplication().reset();
    ui::Device::reset();
    ui::Responder::resetFirstResponderForTesting();
    ui::Keyboard::shared().reset();
    ui::DisplayCycle::shared().reset();
    ui::AnimationBlock::reset();
    ui::ModalAlertView::resetForTesting();
    ui::AlertPresenter::shared().reset();
    ui::SystemSound::reset();
    ui::Pasteboard::reset();
    ui::MenuController::reset();
    ui::BarButtonAppearance::reset();
    ui::MapTileSource::shared().removeAll();
}

UiPlatformReset::UiPlatformReset()
{
    resetUserInterface();
    // The handler holds a bare `this`, so it must not be called once this object is gone.
    ui::Application::sharedApplication().setExitHandler([this](int status) { exitStatus = status; });
}

UiPlatformReset::~UiPlatformReset()
{
    resetUserInterface();
}

} // namespace kit::testing
