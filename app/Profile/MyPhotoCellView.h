#pragma once

// One row of the photo manager's grid: up to three tiles side by side.

#include "kit/ui/View.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace zelmora {

struct Photo;
class MyPhotoCellViewItem;

class MyPhotoCellView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<MyPhotoCellView> initWithFrame(kit::ui::Rect frame);
    MyPhotoCellView(Private, kit::ui::Rect frame);

    const std::vector<std::shared_ptr<MyPhotoCellViewItem>>& entrysArray() const { return m_entrysArray; }
    // Replaces the row's tiles.
    void setEntrysArray(std::vector<std::shared_ptr<MyPhotoCellViewItem>> entries);
    // Hands `photo` (or nil) to tile `index`; ignored past the tiles.
    void setSubPhoto(std::shared_ptr<Photo> photo, std::size_t forIndex);

private:
    void resetSubViews();

    std::vector<std::shared_ptr<MyPhotoCellViewItem>> m_entrysArray;
};

} // namespace zelmora
