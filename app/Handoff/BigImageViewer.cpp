#include "Handoff/BigImageViewer.h"

namespace zelmora {

namespace {

BigImageViewer::Factory& factory()
{
    static BigImageViewer::Factory shared;
    return shared;
}

} // namespace

void BigImageViewer::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

std::shared_ptr<BigImageViewer> BigImageViewer::make(kit::ui::Rect frame)
{
    return factory() ? factory()(frame) : nullptr;
}

} // namespace zelmora
