#pragma once

#include "kit/foundation/ValueFwd.h"

#include <optional>
#include <string>

namespace zelmora {

class ChatFaceKeyboard;

// What the emoticon panel reports; every report is optional.
class ChatFaceKeyboardDelegate {
public:
    virtual ~ChatFaceKeyboardDelegate() = default;
    // A built-in emoticon's code, or nothing for the delete key.
    virtual void chatFaceKeyboardClicked(ChatFaceKeyboard&, const std::optional<std::string>& /*text*/) { }
    // An item of a pack (its "emurl", "emname", "emid", ...).
    virtual void chatFaceKeyboardClickedDict(ChatFaceKeyboard&, const kit::Value& /*dict*/) { }
    virtual void chatFaceKeyboardWillShow(ChatFaceKeyboard&, float /*height*/) { }
    virtual void chatFaceKeyboardWillHidden(ChatFaceKeyboard&, float /*height*/) { }
    virtual void chatFaceKeyboardSend(ChatFaceKeyboard&) { }
};

} // namespace zelmora
