#pragma once

// The fold control under a profile's self-introduction: a clear button over the whole view and a
// 96 x 19 picture centred 5 points from the top. The owner sets the picture and the target.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
}

namespace zelmora {

class UserInfoNoteExpandView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr kit::ui::Size kPictureSize { 96, 19 };

    static std::shared_ptr<UserInfoNoteExpandView> create(kit::ui::Rect frame);
    UserInfoNoteExpandView(Private, kit::ui::Rect frame);

    const std::shared_ptr<kit::ui::Button>& actionBtn() const { return m_actionBtn; }
    const std::shared_ptr<kit::ui::ImageView>& showImageView() const { return m_showImageView; }

private:
    void buildSubviews();

    std::shared_ptr<kit::ui::Button> m_actionBtn;
    std::shared_ptr<kit::ui::ImageView> m_showImageView;
};

} // namespace zelmora
