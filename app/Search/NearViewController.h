#pragma once

// The members the service finds around the member's last known position under its default search
// condition, nearest first, page by page. With location services off, or on but without a known
// position yet, the screen says so and leaves once the alert is dismissed; in the second case it
// also asks the assistant to look for the position, for a later visit. The list shows no group
// greeting.

#include "Common/JumpCodes.h"
#include "Search/SearchViewController.h"

#include <memory>
#include <string>

namespace zelmora {

class NearViewController : public SearchViewController {
public:
    static constexpr int32_t kNearAdTag = JumpCode::Nearby;
    static constexpr int kNoPositionTag = 13;
    static constexpr int kLocationOffTag = 14;

    static std::shared_ptr<NearViewController> create();
    NearViewController();

    void viewDidLoad() override;
    void doSearch() override;
    void clickedButtonAtIndex(kit::ui::AlertView& alertView, int buttonIndex) override;

private:
    void showLocationAlert(const char* messageKey, int tag);

    std::string m_searchLoc; // {"lng":..,"lat":..} of the position searched from, or empty without one.
};

} // namespace zelmora
