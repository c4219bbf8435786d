#pragma once

// The chat screen's input bar (its `containerView`): one line high at the bottom of the screen's
// view until the text grows it. It holds the growing text view (tag 1000) on its text background
// (10021), the record button that replaces them in voice mode (10000), and the voice (10020),
// emoticon (1010) and add (1011) buttons. What the controls do is ChatInputController's.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
}

namespace zelmora {

class ZMPlaceHolderTextView;

class ChatInputBar final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double HEIGHT = 50;
    static constexpr double TEXT_HEIGHT = 38;
    static constexpr int TEXT_VIEW_TAG = 1000;
    static constexpr int TEXT_BACKGROUND_TAG = 10021;
    static constexpr int RECORD_BUTTON_TAG = 10000;
    static constexpr int VOICE_BUTTON_TAG = 10020;
    static constexpr int EMOTICON_BUTTON_TAG = 1010;
    static constexpr int ADD_BUTTON_TAG = 1011;

    // A bar across the bottom of a view `width` wide and `height` high.
    static std::shared_ptr<ChatInputBar> create(double width, double height);
    ChatInputBar(Private, double width, double height);

    const std::shared_ptr<ZMPlaceHolderTextView>& textView() const { return m_textView; }
    const std::shared_ptr<kit::ui::Button>& recordButton() const { return m_recordButton; }
    const std::shared_ptr<kit::ui::Button>& voiceButton() const { return m_voiceButton; }
    const std::shared_ptr<kit::ui::Button>& emotionButton() const { return m_emotionButton; }
    const std::shared_ptr<kit::ui::Button>& addButton() const { return m_addButton; }

    // Voice mode shows the record button in the text's place; the buttons show what they switch to.
    void showInputs(bool voiceMode, bool emoticonPanelChosen);
    // Only text: no voice, emoticons or extras (the customer-service chat).
    void allowOnlyText();

private:
    void makeSubviews(double width);
    void makeButtons(double width);

    std::shared_ptr<ZMPlaceHolderTextView> m_textView;
    std::shared_ptr<kit::ui::ImageView> m_textBackground;
    std::shared_ptr<kit::ui::Button> m_recordButton;
    std::shared_ptr<kit::ui::Button> m_voiceButton;
    std::shared_ptr<kit::ui::Button> m_emotionButton;
    std::shared_ptr<kit::ui::Button> m_addButton;
};

} // namespace zelmora
