#pragma once

// An entry of an icon grid: the owner's image with a caption under it, and the grid position it
// stands for, read by the owner's tap action.

#include "kit/ui/Button.h"
#include "kit/ui/IndexPath.h"

#include <memory>

namespace zelmora {

class CategoryButton : public kit::ui::Button {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<CategoryButton> create(kit::ui::Rect frame = {});
    CategoryButton(Private, kit::ui::Rect frame) : Button(frame) { }

    kit::ui::IndexPath indexPath;
    const std::shared_ptr<kit::ui::Label>& nameLable() const { return m_nameLable; }

private:
    std::shared_ptr<kit::ui::Label> m_nameLable;
};

} // namespace zelmora
