/*
 * Places a square progress box in the middle of a page and keeps its bar and text on the same
 * fraction.
 */
#include "Profile/PhotoProgressBox.h"

#include "Common/ZMProgressView.h"

#include "kit/foundation/Format.h"

namespace zelmora {

std::shared_ptr<ZMProgressView> PhotoProgressBox::centredIn(kit::ui::Rect bounds)
{
    // In bounds of 320 by 480 the box starts at (105, 185).
    return ZMProgressView::create({ (bounds.width() - kSide) / 2, (bounds.height() - kSide) / 2, kSide, kSide });
}

void PhotoProgressBox::show(ZMProgressView& box, float fraction)
{
    box.setProgressRate(fraction);
    box.setZmPrgressStr(percent(fraction));
}

std::string PhotoProgressBox::percent(float fraction) { return kit::format("%d%@", int(fraction * 100), "%"); }

} // namespace zelmora
