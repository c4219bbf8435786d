#pragma once

// The filter step as a person sees it: the picture shown large above the strip of filters.

#include "kit/testing/UiDriver.h"
#include "kit/ui/ImageView.h"
#include "kit/ui/ScrollView.h"
#include "kit/ui/TableView.h"

#include <memory>

namespace zelmora::testing {

// The large picture under `root`: the image in the zooming scroll view (the strip is a table).
inline std::shared_ptr<kit::ui::ImageView> filteredPicture(const std::shared_ptr<kit::ui::View>& root)
{
    return std::static_pointer_cast<kit::ui::ImageView>(
        kit::testing::UiDriver(root).find([](const kit::ui::View& view) {
            auto parent = view.superview();
            return dynamic_cast<const kit::ui::ImageView*>(&view)
                && std::dynamic_pointer_cast<kit::ui::ScrollView>(parent)
                && !std::dynamic_pointer_cast<kit::ui::TableView>(parent);
        }));
}

} // namespace zelmora::testing
