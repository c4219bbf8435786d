#pragma once

// A small window over the status bar that shows a one-line notice (fading out after two seconds)
// or a notice with an action button.

#include "kit/foundation/RunLoop.h"
#include "kit/ui/Window.h"

#include <memory>
#include <string>

namespace kit::ui {
class Button;
class Label;
}

namespace zelmora {

class ShareWindowStatusBar : public kit::ui::Window {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kNoticeDelay = 2.0;
    static constexpr double kFadeDuration = 0.5;

    static std::shared_ptr<ShareWindowStatusBar> create();
    explicit ShareWindowStatusBar(Private);
    ~ShareWindowStatusBar() override;

    void showStatusWithMessage(const std::string& message);
    void showActionBtnWithMessage(const std::string& message);
    void hideActionBtn();
    void hideStatus();

private:
    void cancelFade();

    std::shared_ptr<kit::ui::Label> m_showLabel;
    std::shared_ptr<kit::ui::Button> m_actionBtn;
    kit::RunLoop::TaskId m_fade = 0;
};

} // namespace zelmora
