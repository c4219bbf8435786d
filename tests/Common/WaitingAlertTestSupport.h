#pragma once

// Reads a screen's tip box the way a member sees it: nothing while the box is hidden.

#include "Common/WaitingAlertViewController.h"

#include "kit/media/Image.h"
#include "kit/testing/UiDriver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/Label.h"

#include <string>

namespace zelmora::testing {

// The tip box a screen lays over `view`, if one is there.
inline std::shared_ptr<WaitingAlertViewController> tipBoxIn(const std::shared_ptr<kit::ui::View>& view)
{
    return kit::testing::UiDriver(view).findController<WaitingAlertViewController>();
}

inline std::shared_ptr<kit::ui::Label> tipLabel(WaitingAlertViewController& box)
{
    return kit::testing::UiDriver(box.view()).findByType<kit::ui::Label>();
}

// The text the box shows; empty while it is hidden.
inline std::string tipText(WaitingAlertViewController& box)
{
    auto label = tipLabel(box);
    return label ? label->text() : std::string();
}

// Whether a spinner turns in the box (a stopped one hides).
inline bool tipSpins(WaitingAlertViewController& box)
{
    return kit::testing::UiDriver(box.view()).isSpinning();
}

// The name of the picture over the text, "none" without one; the box's own backdrop fills it and
// does not count.
inline std::string tipPicture(WaitingAlertViewController& box)
{
    auto label = tipLabel(box);
    if (!label)
        return "none";
    auto boxSize = label->superview()->bounds().size;
    auto picture = kit::testing::UiDriver(label->superview()).find([boxSize](const kit::ui::View& view) {
        auto imageView = dynamic_cast<const kit::ui::ImageView*>(&view);
        return imageView && imageView->image() && view.bounds().size != boxSize;
    });
    return picture ? std::static_pointer_cast<kit::ui::ImageView>(picture)->image()->name() : "none";
}

} // namespace zelmora::testing
