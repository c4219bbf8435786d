#include "Handoff/PhotoPicker.h"

namespace zelmora {

namespace {

PhotoPicker::Factory& factory()
{
    static PhotoPicker::Factory shared;
    return shared;
}

} // namespace

void PhotoPicker::setFactory(Factory maker)
{
    factory() = std::move(maker);
}

bool PhotoPicker::pick(Settings settings)
{
    if (!factory())
        return false;
    factory()(std::move(settings));
    return true;
}

} // namespace zelmora
