/*
 * Keeps one shared up-or-down state and turns its changes into notifications. show() and hide()
 * work out the begin and end frames and hand them to post(), which sends the "will" event at once
 * and schedules the "did" event on the main run loop. The frames are computed from the main screen
 * and the device idiom at each call.
 */
#include "kit/ui/Keyboard.h"

#include "kit/foundation/NotificationCenter.h"
#include "kit/foundation/RunLoop.h"
#include "kit/foundation/Value.h"
#include "kit/graphics/GeometryValue.h"
#include "kit/ui/Device.h"
#include "kit/ui/Screen.h"

namespace kit::ui {

Keyboard& Keyboard::shared()
{
    static Keyboard keyboard;
    return keyboard;
}

Rect Keyboard::onScreenFrame() const
{
    // On a phone screen of 320 by 480 the frame is (0, 264, 320, 216); off screen it starts at y
    // 480.
    Rect screen = Screen::mainScreen().bounds();
    double height = Device::currentDevice().userInterfaceIdiom() == UserInterfaceIdiom::Pad ? tabletHeight : phoneHeight;
    return { 0, screen.height() - height, screen.width(), height };
}

Rect Keyboard::offScreenFrame() const
{
    Rect frame = onScreenFrame();
    return frame.offsetBy(0, frame.height());
}

Rect Keyboard::frame() const
{
    return m_visible ? onScreenFrame() : offScreenFrame();
}

void Keyboard::show()
{
    // Read before m_visible changes, or a first show would begin where it ends.
    Rect begin = frame();
    m_visible = true;
    post(KeyboardWillShowNotification, KeyboardDidShowNotification, begin, onScreenFrame());
}

void Keyboard::hide()
{
    if (!m_visible)
        return;
    m_visible = false;
    post(KeyboardWillHideNotification, KeyboardDidHideNotification, onScreenFrame(), offScreenFrame());
}

void Keyboard::reset()
{
    m_visible = false;
    m_pendingDid = 0;
}

void Keyboard::post(const std::string& willName, const std::string& didName, Rect begin, Rect end)
{
    Value info = Value::object();
    info[KeyboardFrameBeginUserInfoKey] = valueWithRect(begin);
    info[KeyboardFrameEndUserInfoKey] = valueWithRect(end);
    info[KeyboardAnimationDurationUserInfoKey] = slideDuration;
    info[KeyboardAnimationCurveUserInfoKey] = 7; // The keyboard's own curve, as the platform reports it.
    NotificationCenter::defaultCenter().post(willName, nullptr, info);
    // A new slide replaces one still under way: its "did" event would arrive out of turn.
    if (m_pendingDid)
        RunLoop::main().cancel(m_pendingDid);
    // The lambda copies its strings and info, as the references end with this call. The id is
    // cleared before posting, so an observer that calls show() or hide() does not cancel a task
    // already run.
    m_pendingDid = RunLoop::main().postAfter(slideDuration, [didName, info] {
        Keyboard::shared().m_pendingDid = 0;
        NotificationCenter::defaultCenter().post(didName, nullptr, info);
    });
}

} // namespace kit::ui
