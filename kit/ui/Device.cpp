/*
 * Keeps one device configuration for the whole process, created on first use, which the free
 * functions below read afresh on every call.
 */
#include "kit/ui/Device.h"

#include "kit/media/ScreenScale.h"

#include <cmath>

namespace kit::ui {

Device& Device::currentDevice()
{
    static Device device;
    return device;
}

void Device::configure(DeviceConfiguration configuration)
{
    media::setMainScreenScale(configuration.scale); // Images read the scale without knowing the device.
    currentDevice().m_configuration = std::move(configuration);
}

double foundationVersionNumber()
{
    return Device::currentDevice().configuration().foundationVersionNumber;
}

bool isVersion7OrLater()
{
    // Rounding down keeps fractions of 993 on the older side, while 1047.20 becomes 1047 and
    // passes.
    return std::floor(foundationVersionNumber()) > FoundationVersionNumber6_1;
}

bool isPad()
{
    return Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad;
}

} // namespace kit::ui
