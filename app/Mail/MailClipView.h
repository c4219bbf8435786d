#pragma once

// The recorded clip attached to a mail being written: a small bar with its length ("   %ds"), a
// play button under a speaker picture that animates while the clip plays, and a delete button.

#include "kit/ui/Button.h"

#include <memory>

namespace kit::ui {
class ImageView;
}

namespace zelmora {

class MailClipView final : public kit::ui::Button {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kWidth = 90;
    static constexpr double kHeight = 41;

    static std::shared_ptr<MailClipView> create(kit::ui::Rect frame);
    MailClipView(Private, kit::ui::Rect frame);

    // The whole seconds of the clip's length.
    void setSeconds(uint32_t seconds);
    void startPlayAnimation();
    void stopPlayAnimation();
    bool isPlayAnimating() const;

    const std::shared_ptr<kit::ui::Button>& playButton() const { return m_playButton; }
    const std::shared_ptr<kit::ui::Button>& deleteButton() const { return m_deleteButton; }

private:
    void build();

    std::shared_ptr<kit::ui::ImageView> m_playImageView;
    std::shared_ptr<kit::ui::Button> m_playButton;
    std::shared_ptr<kit::ui::Button> m_deleteButton;
};

} // namespace zelmora
