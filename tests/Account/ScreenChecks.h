#pragma once

// What the Account screen tests read off a screen, the alert window and the usage statistics.

#include "Common/WaitingAlertViewController.h"
#include "Parent/ATViewController.h"

#include "kit/services/UsageStatistics.h"
#include "kit/ui/AlertPresenter.h"
#include "kit/ui/AlertView.h"
#include "kit/ui/Label.h"

#include <memory>
#include <string>
#include <vector>

namespace zelmora::testing {

// The text of the tip box while it is up; "" while it is hidden.
inline std::string notice(const ATViewController& screen)
{
    const auto& tip = screen.tipViewCtr();
    return tip && !tip->view()->isHidden() ? tip->tip()->text() : std::string();
}

// The alert on top of the alert window, if any.
inline std::shared_ptr<kit::ui::AlertView> shownAlert()
{
    return std::dynamic_pointer_cast<kit::ui::AlertView>(kit::ui::AlertPresenter::shared().topView());
}

// The events counted so far, as "name/label".
inline std::vector<std::string> events()
{
    std::vector<std::string> names;
    for (const auto& entry : kit::services::UsageStatistics::shared().log()) {
        if (entry.kind == kit::services::StatisticsEntry::Kind::Event)
            names.push_back(entry.name + "/" + entry.label);
    }
    return names;
}

} // namespace zelmora::testing
