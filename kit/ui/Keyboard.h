#pragma once

// The on-screen keyboard stand-in. It has no keys: the UI driver types into text inputs itself.
// It keeps whether the keyboard is up and its frame, and posts the platform's will/did show and
// hide events, with the begin and end frames in screen coordinates, when a text input becomes or
// stops being first responder. The "did" event follows on the run loop after the slide.

#include "kit/graphics/Geometry.h"

#include <cstdint>
#include <string>

namespace kit::ui {

inline const std::string KeyboardWillShowNotification = "KeyboardWillShowNotification";
inline const std::string KeyboardDidShowNotification = "KeyboardDidShowNotification";
inline const std::string KeyboardWillHideNotification = "KeyboardWillHideNotification";
inline const std::string KeyboardDidHideNotification = "KeyboardDidHideNotification";
inline const std::string KeyboardFrameBeginUserInfoKey = "KeyboardFrameBeginUserInfoKey";
inline const std::string KeyboardFrameEndUserInfoKey = "KeyboardFrameEndUserInfoKey";
inline const std::string KeyboardAnimationDurationUserInfoKey = "KeyboardAnimationDurationUserInfoKey";
inline const std::string KeyboardAnimationCurveUserInfoKey = "KeyboardAnimationCurveUserInfoKey";

class Keyboard {
public:
    static Keyboard& shared();

    static constexpr double phoneHeight = 216;
    static constexpr double tabletHeight = 264;
    static constexpr double slideDuration = 0.25;

    bool isVisible() const { return m_visible; }
    // The frame on screen while visible; below the screen's bottom edge otherwise.
    Rect frame() const;

    // Posts the show events; when it is up already (focus moved to another input) begin and end
    // frames are the same.
    void show();
    void hide();
    void reset();

private:
    Rect onScreenFrame() const;
    Rect offScreenFrame() const;
    void post(const std::string& willName, const std::string& didName, Rect begin, Rect end);

    std::uint64_t m_pendingDid = 0;
    bool m_visible = false;
};

} // namespace kit::ui
