#pragma once

namespace zelmora {

class ChatMoreKeyboard;

// What the "more" panel reports: a key's tag (0 gift, 1 photo library, 2 camera, 3 chat
// background), and its height before it slides up (216) or down (0).
class ChatMoreKeyboardDelegate {
public:
    virtual ~ChatMoreKeyboardDelegate() = default;
    virtual void chatMoreKeyboardClicked(ChatMoreKeyboard& keyboard, int tag) = 0;
    virtual void chatMoreKeyboardWillShow(ChatMoreKeyboard& keyboard, float height) = 0;
    virtual void chatMoreKeyboardWillHidden(ChatMoreKeyboard& keyboard, float height) = 0;
};

} // namespace zelmora
