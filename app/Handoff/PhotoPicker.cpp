/*
 * Passes photo requests to the stored maker.
 */
#include "Handoff/PhotoPicker.h"

namespace zelmora {

namespace {

PhotoPicker::Factory& photoPickerFactory()
{
    static PhotoPicker::Factory shared;
    return shared;
}

} // namespace

void PhotoPicker::setFactory(Factory maker)
{
    photoPickerFactory() = std::move(maker);
}

bool PhotoPicker::pick(Settings settings)
{
    // On false the settings are dropped: neither finished nor cancelled is called, so the caller
    // must react itself.
    if (!photoPickerFactory())
        return false;
    photoPickerFactory()(std::move(settings));
    return true;
}

} // namespace zelmora
