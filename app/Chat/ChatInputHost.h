#pragma once

#include "kit/foundation/ValueFwd.h"

namespace zelmora {

// What the input bar needs of its chat screen.
class ChatInputHost {
public:
    virtual ~ChatInputHost() = default;
    // Send the bar's text (return key, the emoticon panel's send key). After a send the screen calls
    // ChatInputController::didSendText.
    virtual void sendChatMessage() = 0;
    // The member started composing a message: tell the peer (the hub's typing notice, cmd 135).
    virtual void notifyIsTypingTo() = 0;
    // Abandon a recording in progress (another input was chosen).
    virtual void exitRecord() { }
    // The text view began editing (the message menu stops offering its items).
    virtual void textViewDidBeginEditing() { }
    // A pack item of the emoticon panel, to send as an animated emoticon.
    virtual void chatFaceKeyboardClickedDict(const kit::Value& /*dict*/) { }
    // A key of the "more" panel.
    virtual void chatMoreKeyboardClicked(int /*tag*/) { }
};

} // namespace zelmora
