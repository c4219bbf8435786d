#pragma once

// What the life-photo page shows instead of its grid: an empty album (state 0) offers its add
// button and the hint "personal_nophotohint"; an album that could not be read (state 1) has no
// button and the hint "photo_no_tip", and the page lays a retry tap over it. Laid out for a
// 320-point screen, scaled by k = width / 320.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class PersonalPhotoEmptyView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr int kEmptyAlbum = 0;
    static constexpr int kUnreadableAlbum = 1;

    static std::shared_ptr<PersonalPhotoEmptyView> initWithFrame(kit::ui::Rect frame);
    PersonalPhotoEmptyView(Private, kit::ui::Rect frame);

    // State 0 creates the add button when missing; state 1 removes it.
    void setEmptyState(int state);

    // Present in state 0 only.
    const std::shared_ptr<kit::ui::Button>& addBtn() const { return m_addBtn; }

private:
    void buildLayout();

    double m_scale = 1;
    std::shared_ptr<kit::ui::ImageView> m_hintImageView;
    std::shared_ptr<kit::ui::Label> m_hintLable;
    std::shared_ptr<kit::ui::Button> m_addBtn;
};

} // namespace zelmora
