#pragma once

// The bottom sheet for sharing to the messenger service: a dimmed cover and a white panel with two
// buttons (send to a chat friend; post to the friends' timeline) and a cancel strip. It shares
// nothing itself: the opener gives it one block per button and one for closing. A tap anywhere
// outside the buttons closes it, but only when a dismiss block is set; it never removes itself.

#include "kit/ui/View.h"

#include <functional>
#include <memory>

namespace kit::ui {
class Button;
class Label;
}

namespace zelmora {

class ShareActionSheet final : public kit::ui::View {
    struct Private {
        explicit Private() = default;
    };

public:
    using Block = std::function<void()>;
    static constexpr int kHeight = 147;
    static constexpr double kSlideDuration = 0.5;

    static std::shared_ptr<ShareActionSheet> initWithFrame(kit::ui::Rect frame);
    ShareActionSheet(Private, kit::ui::Rect frame) : View(frame) { }

    void show();
    void setSendWeiXin(Block block) { m_sendWeiXin = std::move(block); }
    void setSendWeiXinFriend(Block block) { m_sendWeiXinFriend = std::move(block); }
    void setDismissBlock(Block block) { m_dismissBlock = std::move(block); }

    void sendWeiXin();
    void sendWeiXinFriend();
    void dismiss();
    void dismissWithBlock(Block block);

private:
    void fillShareView();
    void addShareButton(int index, const char* imageName, const char* titleKey, void (ShareActionSheet::*action)());
    void runAndDismiss(const Block& block);

    int m_height = kHeight;
    std::shared_ptr<kit::ui::Label> m_canceLable;
    std::shared_ptr<kit::ui::View> m_shareView;
    Block m_sendWeiXin;
    Block m_sendWeiXinFriend;
    Block m_dismissBlock;
};

} // namespace zelmora
