#pragma once

// The navigation controller that carries every modal screen, one at a time. It is made once and
// kept for the next screen, so once it is taken down it lets go of the screen it carried (with its
// pictures) instead of holding it until another screen takes its place; covered by something it
// presents, it is still shown and keeps it.

#include "kit/ui/NavigationController.h"

#include <memory>

namespace zelmora {

class ModalCarrier : public kit::ui::NavigationController {
public:
    static std::shared_ptr<ModalCarrier> create();

    void viewDidDisappear(bool animated) override;
};

} // namespace zelmora
