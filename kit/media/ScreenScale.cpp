#include "kit/media/ScreenScale.h"

#include "kit/ui/Device.h"
#include "kit/ui/Screen.h"

namespace kit::media {

double mainScreenScale() { return kit::ui::Screen::mainScreen().scale(); }

void setMainScreenScale(double scale)
{
    if (scale <= 0)
        return;
    auto configuration = kit::ui::Device::currentDevice().configuration();
    configuration.scale = scale;
    kit::ui::Device::configure(configuration);
}

} // namespace kit::media
