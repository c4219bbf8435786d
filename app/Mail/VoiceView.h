#pragma once

// The play bubble of one voice mail in the reading screen: a bubble as wide as the clip is long
// (three points a second up to 180, plus 70), a play icon that animates while the clip plays, the
// whole seconds, and a spinner while the clip downloads. The owner attaches its play action to
// actionBtn() and calls refreshStatus() when the mail's play state changes (0 idle, 1 downloading,
// 2 playing).

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
} // namespace kit::ui

namespace zelmora {

class Mail;

class VoiceView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kHeight = 60;
    static constexpr int kTag = 11;

    static std::shared_ptr<VoiceView> initWithFrame(kit::ui::Rect frame);
    VoiceView(Private, kit::ui::Rect frame);

    // min(3 × whole seconds, 180) + 70.
    static double bubbleWidth(uint32_t voicelength);

    void setMail(std::shared_ptr<Mail> mail);
    void refreshStatus();

    const std::shared_ptr<Mail>& mail() const { return m_mail; }
    const std::shared_ptr<kit::ui::Button>& actionBtn() const { return m_actionBtn; }
    const std::shared_ptr<kit::ui::ImageView>& imageView() const { return m_imageView; }

private:
    void build();

    double m_shift = 0;
    std::shared_ptr<Mail> m_mail;
    std::shared_ptr<kit::ui::Button> m_actionBtn;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::shared_ptr<kit::ui::Label> m_label;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_activeView;
};

} // namespace zelmora
