/*
 * Styles a navigation bar in one of two ways: tint asks isVersion7OrLater first and, on older
 * systems, returns before the newer settings.
 */
#include "Fate/FateBars.h"

#include "Common/AppColors.h"
#include "kit/media/Image.h"
#include "kit/ui/Device.h"
#include "kit/ui/NavigationBar.h"

#include <cmath>

namespace zelmora {

using namespace kit::ui;

bool FateBars::isVersion7OrLater()
{
    // The fraction is dropped first, so 993.5 still counts as older and 994 is the first value to
    // pass.
    return std::floor(foundationVersionNumber()) > 993;
}

void FateBars::tint(NavigationBar& bar)
{
    if (!isVersion7OrLater()) {
        bar.setBackgroundImage(Image::imageNamed("nav_bg"));
        bar.setTintColor(Color::rgb255(245, 117, 146));
        return;
    }
    bar.setBarTintColor(AppColors::pink());
    bar.setTintColor(Color::whiteColor());
    TextAttributes title;
    title.textColor = Color::whiteColor();
    title.textShadowColor = Color::clear();
    title.textShadowOffset = Size { 0, 0 };
    bar.setTitleTextAttributes(title);
}

} // namespace zelmora
