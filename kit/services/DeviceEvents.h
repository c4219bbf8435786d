#pragma once

// What a person does to the platform's services outside the screen's touches (the shake is
// MotionManager::injectShake), as one entry that the desktop window's keys (kit/display DeviceKeys)
// and the console's commands (kit/testing) both call, so the two cannot drift apart. Each answers
// an error the caller shows or logs.

#include "kit/foundation/Result.h"

#include <memory>
#include <string>
#include <string_view>

namespace kit::ui {
class WebView;
}

namespace kit::services {

class DeviceEvents {
public:
    // The person answers the store's payment sheet: "approve", "decline" (an error other than a
    // cancel) or "cancel", for the transaction named, or the oldest one waiting when none is.
    static Status answerStore(std::string_view answer, const std::string& transaction = {});
    // The page follows a link to `address` as a tap on it would; only http and https addresses.
    static Status followLink(const std::shared_ptr<ui::WebView>& page, const std::string& address);
};

} // namespace kit::services
