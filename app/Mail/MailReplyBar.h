#pragma once

// The reply bar along the bottom of the mail reading screens: the switch between typing and
// recording, the reply text box, the gift button and the hold-to-record button (hidden until the
// member switches to recording). The screen attaches the actions and lays the bar out; the bar
// only measures the height its text wants.

#include "kit/ui/ImageView.h"

#include <memory>

namespace kit::ui {
class Button;
class TextView;
} // namespace kit::ui

namespace zelmora {

class MailReplyBar final : public kit::ui::ImageView {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kMinTextHeight = 38;
    static constexpr double kMaxTextHeight = 60;
    static constexpr double kMargin = 13;
    static constexpr int kReplyFieldTag = 1000;
    static constexpr int kRecordButtonTag = 1002;
    static constexpr int kGiftButtonTag = 100010;

    static std::shared_ptr<MailReplyBar> create(double width);
    MailReplyBar(Private, double width);

    // The height the text needs, whole points (the text box's content height on older systems).
    int measureHeightOfUITextView() const;
    bool isRecordingMode() const;
    // Typing shows the text box and the gift button; recording the record button.
    void showRecordingMode(bool recording);
    void restoreGiftButton();

    const std::shared_ptr<kit::ui::Button>& switchButton() const { return m_switchButton; }
    const std::shared_ptr<kit::ui::TextView>& replyField() const { return m_replyField; }
    const std::shared_ptr<kit::ui::Button>& quickSendBtn() const { return m_quickSendBtn; }
    const std::shared_ptr<kit::ui::Button>& recordButton() const { return m_recordButton; }

private:
    void build(double width);

    std::shared_ptr<kit::ui::Button> m_switchButton;
    std::shared_ptr<kit::ui::TextView> m_replyField;
    std::shared_ptr<kit::ui::Button> m_quickSendBtn;
    std::shared_ptr<kit::ui::Button> m_recordButton;
};

} // namespace zelmora
