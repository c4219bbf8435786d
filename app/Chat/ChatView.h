#pragma once

// One chat row: avatar with its frame, the stretchable bubble, the bubble's content, the gift line,
// the sending indicator and, on voice rows, the speaker, all placed at the rectangles of the row's
// layout unit; it draws the time stamp and the failure mark itself. A view is made for one row kind
// (voice rows have the speaker) and shows any unit of that kind it is given.
//
// Touches: every touch that begins is reported; one that ends on the bubble sets `clickedTag` 1
// and is reported unless the message is sending; one that ends on the failure mark sets 2 and is
// reported; a long press that begins on the bubble is reported unless the message is sending; the
// avatar reports its own taps.

#include "Chat/ChatViewDelegate.h"
#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class ActivityIndicatorView;
class Button;
class GestureRecognizer;
class ImageView;
class Label;
}

namespace zelmora {

class ChatBubbleView;
class ChatMessage;
class ChatViewDrawData;
class ChatViewDrawDataUnit;

class ChatView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ChatView> initWithFrame(kit::ui::Rect frame, int32_t chatViewType,
        std::shared_ptr<ChatViewDrawData> chatViewDrawData);
    ChatView(Private, kit::ui::Rect frame, int32_t chatViewType, std::shared_ptr<ChatViewDrawData> chatViewDrawData);

    void setChatViewDrawDataUnit(std::shared_ptr<ChatViewDrawDataUnit> unit);
    const std::shared_ptr<ChatViewDrawDataUnit>& chatViewDrawDataUnit() const { return m_chatViewDrawDataUnit; }
    const std::shared_ptr<ChatMessage>& chatMessage() const { return m_chatMessage; }
    void setChatViewDelegate(std::weak_ptr<ChatViewDelegate> delegate) { m_chatViewDelegate = std::move(delegate); }

    int clickedTag = 0;
    kit::ui::Rect touchRect_1;
    kit::ui::Rect touchRect_2;

    void layoutSubviews() override;
    void draw(kit::ui::DrawingContext& context) override;
    void touchesBegan(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;
    void touchesEnded(const kit::ui::TouchSet& touches, const kit::ui::Event* event) override;

private:
    void makeSubviews();
    void longPressed(kit::ui::GestureRecognizer& recognizer);
    void report(void (ChatViewDelegate::*operation)(ChatView&));
    bool isSending() const;
    void placeIndicators();

    int32_t m_chatViewType;
    std::shared_ptr<ChatViewDrawData> m_chatViewDrawData;
    std::shared_ptr<ChatViewDrawDataUnit> m_chatViewDrawDataUnit;
    std::shared_ptr<ChatMessage> m_chatMessage;
    std::weak_ptr<ChatViewDelegate> m_chatViewDelegate;
    std::shared_ptr<kit::ui::ActivityIndicatorView> m_sending;
    std::shared_ptr<kit::ui::ImageView> m_animatingImageView;
    std::shared_ptr<kit::ui::Button> m_avatarBtn;
    std::shared_ptr<kit::ui::ImageView> m_avatarBgImageView;
    std::shared_ptr<kit::ui::ImageView> m_bubbleImageView;
    std::shared_ptr<ChatBubbleView> m_chatBubbleView;
    std::shared_ptr<kit::ui::Label> m_giftMsgLabel;
};

} // namespace zelmora
