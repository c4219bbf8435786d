/*
 * Stores the share sheet's maker and forwards the frame and blocks to it.
 */
#include "Handoff/MessengerShareSheet.h"

#include <utility>

namespace zelmora {

namespace {

MessengerShareSheet::Factory& messengerShareSheetFactory()
{
    static MessengerShareSheet::Factory maker;
    return maker;
}

} // namespace

void MessengerShareSheet::setFactory(Factory maker)
{
    messengerShareSheetFactory() = std::move(maker);
}

std::shared_ptr<MessengerShareSheet> MessengerShareSheet::make(kit::ui::Rect frame, Blocks blocks)
{
    // Without a maker the blocks are destroyed on return and neither send nor dismiss runs.
    return messengerShareSheetFactory() ? messengerShareSheetFactory()(frame, std::move(blocks)) : nullptr;
}

} // namespace zelmora
