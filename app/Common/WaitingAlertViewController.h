#pragma once

// The tip box of a screen: a dark rounded box in the middle with a picture or a spinner over one or
// more lines of text. Its owner adds the box's view over its own, fills it, shows and hides it and
// closes it by a timer; the box itself never closes. The view covers the owner's whole view, so
// the screen below takes no touches while a notice is up.

#include "Common/TipType.h"

#include "kit/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace kit::ui {
class ActivityIndicatorView;
class ImageView;
class Label;
}

namespace zelmora {

class WaitingAlertViewController : public kit::ui::ViewController {
public:
    static constexpr kit::ui::Size kBoxSize { 153, 106 };

    static std::shared_ptr<WaitingAlertViewController> create();
    WaitingAlertViewController() = default;

    void viewDidLoad() override;

    // A type outside TipType only sets the text and stops the spinner, keeping the picture.
    void setMsgInfo(const std::optional<std::string>& text, TipType type);
    int showPosition() const { return m_showPosition; }
    // 1 places the box higher, for screens with a keyboard up.
    void setShowPosition(int position);

private:
    void buildBox();

    std::shared_ptr<kit::ui::View> m_contentView;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activityView;
    std::shared_ptr<kit::ui::Label> m_tip;
    int m_showPosition = 0;
};

} // namespace zelmora
