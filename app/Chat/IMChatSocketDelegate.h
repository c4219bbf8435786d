#pragma once

#include "kit/foundation/ValueFwd.h"

namespace zelmora {

// What the chat link reports to its owner (the chat hub). Both operations are optional.
class IMChatSocketDelegate {
public:
    virtual ~IMChatSocketDelegate() = default;
    // Every parsed frame, before the link acts on it itself.
    virtual void dealSocketReceiveMsg(const kit::Value& /*frame*/) { }
    // The connection ended, whoever ended it; a stopWork reports it inside the call.
    virtual void didDisconnect() { }
};

} // namespace zelmora
