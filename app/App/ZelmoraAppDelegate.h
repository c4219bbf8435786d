#pragma once

// The application delegate the program starts: on a tablet it lays the prompt for the tablet
// edition over the window (and skips the messenger registration).

#include "App/AppDelegate.h"

namespace zelmora {

class AlertPadViewController;

class ZelmoraAppDelegate : public AppDelegate {
public:
    static std::shared_ptr<ZelmoraAppDelegate> create();

    bool doAnotherThingAndReturn() override;

private:
    std::shared_ptr<AlertPadViewController> m_alertPadViewController;
};

} // namespace zelmora
