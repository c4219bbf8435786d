#pragma once

// The content inside a chat bubble, drawn from the row's layout unit: the laid-out text with its
// emoticon pictures, a photo or an animated image (in a rounded image view), or a voice clip's
// length. It takes no touches, so they reach the row.

#include "kit/ui/View.h"

#include <memory>

namespace kit::ui {
class ImageView;
}

namespace zelmora {

class ChatViewDrawDataUnit;

class ChatBubbleView final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static std::shared_ptr<ChatBubbleView> create();
    explicit ChatBubbleView(Private);

    using View::setFrame;
    void setFrame(kit::ui::Rect frame, std::shared_ptr<ChatViewDrawDataUnit> chatViewDrawDataUnit);

    void draw(kit::ui::DrawingContext& context) override;

private:
    void showImage();
    void drawText(kit::ui::DrawingContext& context) const;

    std::shared_ptr<ChatViewDrawDataUnit> m_chatViewDrawDataUnit;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
};

} // namespace zelmora
