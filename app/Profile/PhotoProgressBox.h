#pragma once

// The progress box the photo pages centre over a large image while it loads, with the percentage
// written beside its bar: "%d%@" filled with the whole percent and "%".

#include "kit/graphics/Geometry.h"

#include <memory>
#include <string>

namespace zelmora {

class ZMProgressView;

class PhotoProgressBox {
public:
    static constexpr double kSide = 110;

    // A box of kSide points in the middle of `bounds`.
    static std::shared_ptr<ZMProgressView> centredIn(kit::ui::Rect bounds);
    // Fills the bar to `fraction` and writes its percentage.
    static void show(ZMProgressView& box, float fraction);
    static std::string percent(float fraction);
};

} // namespace zelmora
