#pragma once

// One photo tile of the visitor's featured-members grid: a black tile with the photo (a loading
// picture until one arrives) and a transparent button over all of it, which the grid tags with the
// tile's index.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
} // namespace kit::ui

namespace zelmora {

class ChoiceCell final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ChoiceCell> initWithFrame(kit::ui::Rect frame);
    ChoiceCell(Private, kit::ui::Rect frame);

    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::ui::Button>& contactButton() const { return m_contactButton; }

private:
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Button> m_contactButton;
};

} // namespace zelmora
