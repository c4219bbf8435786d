#pragma once

// Sharing on a signed-in member's window: a navigation with a plain host screen, a scripted
// network, and readers of the alert on top. Token calls of the OAuth 1.0 route run on a worker
// thread, so the dispatch queue is not inline here; waitFor() runs the loop until they answer.

#include "tests/Promotion/AdTestSupport.h"

#include "Handoff/ShareSessionDelegate.h"

#include "kit/foundation/Format.h"
#include "kit/foundation/Keychain.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/NavigationController.h"

#include <functional>
#include <vector>

namespace zelmora::testing {

class ShareTest : public AdTest {
protected:
    ShareTest()
    {
        kit::DispatchQueue::setInlineMode(false);
        appDelegate->m_window->setRootViewController(navigation);
        run();
    }

    static bool waitFor(const std::function<bool()>& done)
    {
        return kit::RunLoop::main().runUntil(done, 10);
    }
    static std::shared_ptr<kit::ui::AlertView> shownAlert()
    {
        return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
    }
    // Title and message of the alert on top, which is then closed; empty when none shows.
    static std::pair<std::string, std::string> takeAlert()
    {
        auto alert = shownAlert();
        if (!alert)
            return {};
        std::pair<std::string, std::string> shown { alert->title(), alert->message() };
        alert->pressButtonAtIndex(0);
        run();
        return shown;
    }
    static std::string text(const char* key) { return kit::localized(key); }

    std::shared_ptr<ATViewController> host = ATViewController::create();
    std::shared_ptr<kit::ui::NavigationController> navigation = kit::ui::NavigationController::create(host);
};

// Records what a share session hears.
class RecordingShareDelegate : public ShareSessionDelegate {
public:
    void didShareSucessTo(std::optional<uint32_t> uid, int by) override { events.push_back(kit::format("ok %d %d", uid.value_or(0), by)); }
    void didShareFailedTo(std::optional<uint32_t> uid, int by, const std::optional<std::string>& error) override
    {
        events.push_back(kit::format("failed %d %d %@", uid.value_or(0), by, error.value_or("-")));
    }
    std::vector<std::string> events;
};

} // namespace zelmora::testing
