#include "Handoff/MessengerShareSheet.h"

#include <utility>

namespace zelmora {

namespace {

MessengerShareSheet::Factory& factory()
{
    static MessengerShareSheet::Factory maker;
    return maker;
}

} // namespace

void MessengerShareSheet::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<MessengerShareSheet> MessengerShareSheet::make(kit::ui::Rect frame, Blocks blocks)
{
    return factory() ? factory()(frame, std::move(blocks)) : nullptr;
}

} // namespace zelmora
