#pragma once

// The greeting sender as base screens start it. The matching feature provides the sender and hands
// its maker to setFactory() at start-up; a screen never names the feature's class. The sender runs
// over the window with a transparent full-window view, asks and sends by itself and reports through
// FateDelegate.

#include "Connect/ParameterList.h"
#include "Handoff/ScreenOverlay.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kit::ui {
class View;
}

namespace zelmora {

class FateDelegate;

class FateSender : public ScreenOverlay {
public:
    struct Settings {
        uint32_t toSayHiUid = 0;
        // The caller's own number (for example a row's tag plus 100), handed back in the report.
        uint32_t toSayHiCatalog = 0;
        uint32_t src = 0;
        // No stamp check and no question: the greeting goes out at once with `additionalParams`.
        bool withoutAlert = false;
        // Extra parameters of the send request, behind the pay terms when the member pays.
        ParameterList additionalParams;
        int32_t adTag = 0;
        std::weak_ptr<FateDelegate> delegate;
    };
    using Factory = std::function<std::shared_ptr<FateSender>(Settings)>;

    static void setFactory(Factory factory);
    // A new sender, or nothing while no feature has provided one.
    static std::shared_ptr<FateSender> make(Settings settings);

    // The view that lies over the window while the sender works; loading it starts the work.
    virtual std::shared_ptr<kit::ui::View> senderView() = 0;
};

} // namespace zelmora
