#pragma once

namespace zelmora {

class ChatView;

// What a chat row reports to its screen; the row's `clickedTag` says where a tap landed.
class ChatViewDelegate {
public:
    virtual ~ChatViewDelegate() = default;
    virtual void chatViewClicked(ChatView& chatView) = 0;
    virtual void chatViewAvatarClicked(ChatView& chatView) = 0;
    virtual void chatViewLongPressed(ChatView& chatView) = 0;
    virtual void chatViewBeganTouch(ChatView& chatView) = 0;
};

} // namespace zelmora
