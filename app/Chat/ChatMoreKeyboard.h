#pragma once

// The chat's "more" panel: five keys in two rows (gift, photo library, camera, chat background, and
// a placeholder that takes no touches), each with its label drawn under it. It lives in the chat
// screen's view, hidden just below its bottom until shown. The camera key is disabled on a device
// without a camera.

#include "Chat/ChatMoreKeyboardDelegate.h"
#include "kit/ui/View.h"

#include <memory>
#include <vector>

namespace kit::ui {
class Button;
}

namespace zelmora {

class ChatMoreKeyboard final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    static constexpr double HEIGHT = 216;
    static constexpr int KEY_COUNT = 5;

    static std::shared_ptr<ChatMoreKeyboard> initWithShowView(const std::shared_ptr<kit::ui::View>& showView);
    ChatMoreKeyboard(Private, const std::shared_ptr<kit::ui::View>& showView);

    void show();
    void hidden();
    void buttonAction(int tag);

    std::shared_ptr<ChatMoreKeyboardDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<ChatMoreKeyboardDelegate> delegate) { m_delegate = std::move(delegate); }

    void draw(kit::ui::DrawingContext& context) override;

private:
    void makeKeys();
    kit::ui::Point keyOrigin(int tag) const;

    std::weak_ptr<kit::ui::View> m_showView;
    kit::ui::Size m_keyboardSize;
    std::weak_ptr<ChatMoreKeyboardDelegate> m_delegate;
    std::vector<std::shared_ptr<kit::ui::Button>> m_keys;
};

} // namespace zelmora
