#pragma once

// The chat background chooser: nine pictures in a grid of three by three. The choice is kept in
// the user defaults as `chatBgIndex` (0 to 8, absent reads as 0), which every chat screen opened
// later shows, and it is put at once on the chat screen that opened the chooser.

#include "Handoff/ChatBackgroundScreen.h"
#include "Parent/ATViewController.h"

#include <memory>

namespace kit::ui {
class Button;
class ImageView;
class ScrollView;
}

namespace zelmora {

class ChatBgViewController final : public ATViewController, public ChatBackgroundChooser {
public:
    static constexpr const char* kChatBgIndex = "chatBgIndex";
    static constexpr int kBackgroundCount = 9;

    static std::shared_ptr<ChatBgViewController> create();
    ChatBgViewController();

    // The chat screen is held weakly: a chat screen that has gone needs no new background.
    void setChatViewController(std::weak_ptr<ChatBackgroundScreen> chatViewController) override;

    void viewDidLoad() override;
    void layoutButtons();
    void buttonAction(kit::ui::Button& tile);

private:
    void addTile(int number, double x, double y);

    std::shared_ptr<kit::ui::ScrollView> m_scrollView;
    std::shared_ptr<kit::ui::ImageView> m_imageView;
    std::weak_ptr<ChatBackgroundScreen> m_chatViewController;
};

} // namespace zelmora
