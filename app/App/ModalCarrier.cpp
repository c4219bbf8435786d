#include "App/ModalCarrier.h"

#include "kit/foundation/RunLoop.h"

namespace zelmora {

std::shared_ptr<ModalCarrier> ModalCarrier::create()
{
    return std::make_shared<ModalCarrier>();
}

void ModalCarrier::viewDidDisappear(bool animated)
{
    NavigationController::viewDidDisappear(animated);
    if (presentingViewController())
        return;
    // The screens still hear their own disappearance after this; a carrier presented again in the
    // meantime, or given other screens, keeps what it has.
    kit::RunLoop::main().post([weak = weakSelf<ModalCarrier>(), carried = viewControllers()] {
        auto self = weak.lock();
        if (self && !self->presentingViewController() && self->viewControllers() == carried)
            self->setViewControllers({});
    });
}

} // namespace zelmora
