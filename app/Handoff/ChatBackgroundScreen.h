#pragma once

// The chat background chooser and the chat screen that opens it: the chooser is registered as
// "ChatBgViewController"; the chat screen makes it through the registry and hands itself over, so a
// new choice shows at once behind the messages.

#include <memory>

namespace kit::ui {
class ImageView;
}

namespace zelmora {

// What the chooser needs of the chat screen: the image view behind the messages.
class ChatBackgroundScreen {
public:
    virtual ~ChatBackgroundScreen() = default;
    virtual std::shared_ptr<kit::ui::ImageView> tableBgView() = 0;
};

// The chooser as the chat screen reaches it.
class ChatBackgroundChooser {
public:
    virtual ~ChatBackgroundChooser() = default;
    // Held weakly: a chat screen that has gone needs no new background.
    virtual void setChatViewController(std::weak_ptr<ChatBackgroundScreen> chatViewController) = 0;
};

} // namespace zelmora
