/*
 * Sets the title and the page name "help", and leaves everything else to the base class.
 */
#include "More/HowToViewController.h"

#include "kit/foundation/Localized.h"

namespace zelmora {

std::shared_ptr<HowToViewController> HowToViewController::create()
{
    return std::make_shared<HowToViewController>();
}

HowToViewController::HowToViewController()
{
    setTitle(kit::localized("more_howto"));
    setFileModal("help");
}

} // namespace zelmora
