#pragma once

// The feedback page of the service's web site, opened from the settings list and from the member's
// own basic-information page. The page has no back link of its own.

#include "Parent/ServiceBaseViewController.h"

#include <memory>

namespace zelmora {

class FeedBackViewController final : public ServiceBaseViewController {
public:
    static constexpr int32_t kAdTag = 805;

    static std::shared_ptr<FeedBackViewController> create();
    FeedBackViewController();

    void viewWillAppear(bool animated) override;
};

} // namespace zelmora
