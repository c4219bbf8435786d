#pragma once

// The overlay shown while a clip is recorded: the input level as one of five pictures, the seconds
// recorded (blinking from 50 s on, as the 60-second limit nears), a progress bar that fills over
// 60 s, and a hint that changes when the finger leaves the record button ("release to delete").
// While it is shown, the view beneath takes no touches.
//
// The owner shows it when recording begins, passes every time-and-level report on to
// refreshWithTime(), switches between normalStatus() and deleteStatus() as the finger leaves and
// comes back, and closes it when the clip is finished.

#include "kit/ui/ImageView.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace kit::ui {
class Label;
class ProgressView;
}

namespace zelmora {

class ChatRecordView final : public kit::ui::ImageView {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double kWidth = 239;
    static constexpr double kHeight = 262;
    static constexpr double kBlinkFromSeconds = 50;
    static constexpr double kFullSeconds = 60;

    static std::shared_ptr<ChatRecordView> create();
    explicit ChatRecordView(Private);

    void showInView(const std::shared_ptr<kit::ui::View>& view);
    void refreshWithTime(uint32_t ms, uint32_t volum);
    void normalStatus();
    void deleteStatus();
    void close();
    void layoutRecordSubviews();

    // The level picture's number for an input level; nothing within the gaps between the bands,
    // where the picture shown stays.
    static std::optional<int> levelImageNumber(uint32_t volum);

private:
    void showStatus(bool deleting);
    void showTip(const char* key, const kit::ui::Color& color);

    bool m_haveLayoutSubviews = false;
    bool m_deleteStatus = false;
    std::shared_ptr<kit::ui::ImageView> m_recordAnimationView;
    std::shared_ptr<kit::ui::Label> m_tipLabel;
    std::shared_ptr<kit::ui::Label> m_secondsLabel;
    std::shared_ptr<kit::ui::ProgressView> m_progressView;
};

} // namespace zelmora
