#include "kit/ui/Device.h"

namespace kit::ui {

Device& Device::currentDevice()
{
    static Device device;
    return device;
}

void Device::configure(DeviceConfiguration configuration)
{
    currentDevice().m_configuration = std::move(configuration);
}

double foundationVersionNumber()
{
    return Device::currentDevice().configuration().foundationVersionNumber;
}

} // namespace kit::ui
