#pragma once

// The update log of the service's web site, opened from the about page.

#include "Parent/ServiceBaseViewController.h"

#include <memory>

namespace zelmora {

class SetUpdataLogViewContrller final : public ServiceBaseViewController {
public:
    static std::shared_ptr<SetUpdataLogViewContrller> create();
    SetUpdataLogViewContrller();
};

} // namespace zelmora
