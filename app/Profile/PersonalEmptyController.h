#pragma once

// A page with no rows: it stands where a page of the me page is not part of this build, so the
// switch bar still shows an empty table rather than the rows of the page before.

#include "Parent/PersonalSwitchController.h"

namespace zelmora {

class PersonalEmptyController final : public PersonalSwitchController {
public:
    using PersonalSwitchController::PersonalSwitchController;

    void startWork() override;
};

} // namespace zelmora
