#pragma once

// Objects that take part in the responder chain: views, view controllers and the application.
// Touches a responder does not handle go to its next responder. One responder at a time is the
// first responder (the text input that receives the keyboard).

#include "kit/foundation/Object.h"
#include "kit/ui/Touch.h"

#include <memory>

namespace kit::ui {

class Responder : public Object {
public:
    virtual std::shared_ptr<Responder> nextResponder() const { return nullptr; }

    virtual bool canBecomeFirstResponder() const { return false; }
    virtual bool canResignFirstResponder() const { return true; }
    virtual bool becomeFirstResponder();
    virtual bool resignFirstResponder();
    bool isFirstResponder() const;
    // Whether this responder brings up the keyboard while it is first responder.
    virtual bool showsKeyboard() const { return false; }

    static std::shared_ptr<Responder> firstResponder();
    // True while the first responder is being handed from one responder to another, so that the
    // keyboard stays up between two text inputs.
    static bool isHandingOverFirstResponder();
    // Resigns the first responder without letting it refuse.
    static void forceResignFirstResponder();
    static void resetFirstResponderForTesting();

    virtual void touchesBegan(const TouchSet& touches, const Event* event);
    virtual void touchesMoved(const TouchSet& touches, const Event* event);
    virtual void touchesEnded(const TouchSet& touches, const Event* event);
    virtual void touchesCancelled(const TouchSet& touches, const Event* event);
};

} // namespace kit::ui
