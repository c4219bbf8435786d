/*
 * Gives the base service screen its title and the `khd_update_log` file modal; everything else
 * comes from the base class.
 */
#include "More/SetUpdataLogViewContrller.h"

#include "kit/foundation/Localized.h"

namespace zelmora {

std::shared_ptr<SetUpdataLogViewContrller> SetUpdataLogViewContrller::create()
{
    return std::make_shared<SetUpdataLogViewContrller>();
}

SetUpdataLogViewContrller::SetUpdataLogViewContrller()
{
    setTitle(kit::localized("more_about_newfunction"));
    setFileModal("khd_update_log");
}

} // namespace zelmora
