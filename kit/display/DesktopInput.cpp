/*
 * Turns SDL events into touches, typed text and key presses. handle() sorts each event by type:
 * the left button and motion drive m_pointer, whose pressed state decides whether motion counts,
 * while typed text goes straight to HardwareKeyboard. Key presses pass through handleKey(), which
 * tries the editing keys before the device keys. Window pixels become screen points through
 * m_window before they reach m_pointer.
 */
#include "kit/display/DesktopInput.h"

#include "kit/display/DesktopWindow.h"
#include "kit/display/DeviceKeys.h"
#include "kit/display/SdlLibrary.h"
#include "kit/ui/HardwareKeyboard.h"

#include <optional>

namespace kit::display {

namespace {

using Key = kit::ui::HardwareKeyboard::Key;

// Covers only keys that edit or move; characters arrive separately as SDL_TEXTINPUT, so a letter's
// key press yields nullopt here and is not inserted twice.
std::optional<Key> editingKey(const SDL_Keysym& key)
{
    switch (key.sym) {
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_TAB:
        return (key.mod & KMOD_SHIFT) ? Key::BackTab : Key::Tab;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    default:
        return std::nullopt;
    }
}

} // namespace

bool DesktopInput::handle(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_QUIT:
        return false;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.button == SDL_BUTTON_LEFT)
            m_pointer.press(m_window.pointAt(event.button.x, event.button.y), (sdl().GetModState() & KMOD_CTRL) != 0);
        break;
    // Motion without the button held is dropped, since a finger that is not down has no position
    // to report.
    case SDL_MOUSEMOTION:
        if (m_pointer.isPressed())
            m_pointer.move(m_window.pointAt(event.motion.x, event.motion.y));
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.button == SDL_BUTTON_LEFT)
            m_pointer.release();
        break;
    case SDL_MOUSEWHEEL:
        handleWheel(event);
        break;
    case SDL_TEXTINPUT:
        kit::ui::HardwareKeyboard::insertText(event.text.text);
        break;
    case SDL_KEYDOWN:
        handleKey(event);
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED)
            m_window.refresh();
        else if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST)
            m_pointer.cancel(); // The release may go to another window.
        break;
    default:
        break;
    }
    return true;
}

void DesktopInput::handleKey(const SDL_Event& event)
{
    // Editing keys accept the keyboard's auto-repeat, so holding Backspace keeps deleting. Device
    // keys skip repeats, so holding F5 shakes once.
    if (auto key = editingKey(event.key.keysym))
        kit::ui::HardwareKeyboard::press(*key);
    else if (!event.key.repeat)
        DeviceKeys::press(event.key.keysym.sym);
}

void DesktopInput::handleWheel(const SDL_Event& event)
{
    int x = 0, y = 0;
    sdl().GetMouseState(&x, &y);
    // A flipped wheel reports its axes negated, and flip undoes that. One notch away gives
    // preciseY 1 and a vertical delta of -40; the same turn flipped gives -1 times -1, again -40.
    double flip = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1 : 1;
    // The wheel turned away from the person (positive y) shows what is above: the content moves
    // towards its start.
    kit::ui::Point delta { flip * event.wheel.preciseX * wheelStep, -flip * event.wheel.preciseY * wheelStep };
    m_pointer.wheel(m_window.pointAt(x, y), delta);
}

} // namespace kit::display
