#include "Profile/ProfileScreens.h"

#include "Handoff/PhotoViewer.h"
#include "Handoff/ScreenRegistry.h"
#include "Profile/SlidePhotoViewController.h"

namespace zelmora {

void registerProfileScreens(ScreenRegistry&)
{
    PhotoViewer::setFactory(
        [](PhotoViewer::Settings settings) { return SlidePhotoViewController::create(std::move(settings)); });
}

} // namespace zelmora
