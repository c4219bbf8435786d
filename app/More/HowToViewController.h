#pragma once

// The how-to page of the service's web site, opened from the settings list.

#include "Parent/ServiceBaseViewController.h"

#include <memory>

namespace zelmora {

class HowToViewController final : public ServiceBaseViewController {
public:
    static std::shared_ptr<HowToViewController> create();
    HowToViewController();
};

} // namespace zelmora
