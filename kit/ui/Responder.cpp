/*
 * Tracks the single first responder and forwards touches along the responder chain. The state is
 * shared by all responders: a weak pointer to the current one, a flag raised while
 * becomeFirstResponder asks the previous one to resign, and a flag that lets a forced resignation
 * skip canResignFirstResponder. Taking over therefore runs in order: consent, resignation of the
 * old holder, then the new pointer.
 */
#include "kit/ui/Responder.h"

#include "kit/ui/Keyboard.h"

namespace kit::ui {

namespace {

// Weak, so a destroyed responder simply stops being first.
std::weak_ptr<Responder>& currentFirstResponder()
{
    static std::weak_ptr<Responder> responder;
    return responder;
}

bool& handingOver()
{
    static bool flag = false;
    return flag;
}

bool& resignForced()
{
    static bool flag = false;
    return flag;
}

} // namespace

void Responder::forceResignFirstResponder()
{
    auto responder = firstResponder();
    if (!responder)
        return;
    resignForced() = true;
    responder->resignFirstResponder();
    resignForced() = false;
    // An override may still have refused, so the pointer is then cleared directly.
    if (responder->isFirstResponder())
        currentFirstResponder().reset();
}

std::shared_ptr<Responder> Responder::firstResponder()
{
    return currentFirstResponder().lock();
}

bool Responder::isHandingOverFirstResponder()
{
    return handingOver();
}

void Responder::resetFirstResponderForTesting()
{
    currentFirstResponder().reset();
    handingOver() = false;
    resignForced() = false;
}

bool Responder::isFirstResponder() const
{
    return firstResponder().get() == this;
}

bool Responder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    auto previous = firstResponder();
    if (previous) {
        handingOver() = true;
        bool resigned = previous->resignFirstResponder();
        handingOver() = false;
        if (!resigned)
            return false;
    }
    // Set only after the old holder resigned, since resigning clears this same pointer.
    currentFirstResponder() = weakSelf<Responder>();
    // Overrides can see the handover flag and leave the keyboard up, so it is hidden here when the
    // new responder does not use it.
    if (previous && previous->showsKeyboard() && !showsKeyboard())
        Keyboard::shared().hide();
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (!resignForced() && !canResignFirstResponder())
        return false;
    currentFirstResponder().reset();
    return true;
}

// An override that does not call this version stops the touch there; a null next responder ends
// the chain.
void Responder::touchesBegan(const TouchSet& touches, const Event* event)
{
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchSet& touches, const Event* event)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchSet& touches, const Event* event)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchSet& touches, const Event* event)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

} // namespace kit::ui
